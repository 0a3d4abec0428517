/*
 * Drives the code and list picker dialogs with real key presses and mouse clicks and checks what
 * each returns. Each test arms driveModal with a callback that plays scripted steps on the dialog
 * once it is up, then makes the blocking ShowPick or pick call. The steps act on the dialog's
 * FlexGrid, found by object name. rows() builds the request for every call. Some tests reuse one
 * window across several calls to see which headings, column counts and current row carry over. The
 * last test goes through QtInteraction to see which window each request opens.
 */
#include "dialogs/flexgrid.h"
#include "dialogs/frmcode.h"
#include "dialogs/frmcombo.h"
#include "dialogs/qtinteraction.h"
#include "modaldriver.h"
#include "testmain.h"

#include <QHeaderView>
#include <QPushButton>

namespace {

// Builds a request of count rows, each with columns cells named after its row and column, so row 2
// column 0 reads "r2c0". A count of 0 gives an empty row list.
PickRequest rows(PickKind kind, int count, int columns = 2, QStringList headings = {})
{
    PickRequest r;
    r.kind = kind;
    r.headings = std::move(headings);
    for (int i = 1; i <= count; ++i) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row.append(QStringLiteral("r%1c%2").arg(i).arg(c));
        r.rows.append(row);
    }
    return r;
}

FlexGrid* gridOf(QWidget* d)
{
    // findChild returns nullptr when no FlexGrid has this object name, and every step in play
    // would then fail.
    return d->findChild<FlexGrid*>(QStringLiteral("fgCode"));
}

void clickRow(FlexGrid* grid, int row)
{
    // The argument counts grid rows with the fixed title rows first, and subtracting FixedRows
    // gives the model row. In the table, "Click2" yields choice 1. Clicking the centre of that
    // row's column 0 keeps the press inside the cell.
    const QRect cell = grid->visualRect(grid->model()->index(row - FlexGrid::FixedRows, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Plays the keyboard and mouse steps of a picker test: "Down", "Enter", "Space", "Esc",
// "Click<n>" (data row n), "Title" (the title row), "Below" (under the last row), "Cancel".
void play(QWidget* d, const QStringList& steps)
{
    // Every key step goes to the grid itself. A step that matches none of the names below is
    // skipped without effect.
    FlexGrid* grid = gridOf(d);
    for (const QString& s : steps) {
        if (s == QLatin1String("Down"))
            QTest::keyClick(grid, Qt::Key_Down);
        else if (s == QLatin1String("Enter"))
            QTest::keyClick(grid, Qt::Key_Return);
        else if (s == QLatin1String("Space"))
            QTest::keyClick(grid, Qt::Key_Space);
        else if (s == QLatin1String("Esc"))
            QTest::keyClick(grid, Qt::Key_Escape);
        else if (s.startsWith(QLatin1String("Click")))
            clickRow(grid, s.mid(5).toInt());
        else if (s == QLatin1String("Title"))
            QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        else if (s == QLatin1String("Below"))
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, grid->viewport()->height() - 3));
        else if (s == QLatin1String("Cancel"))
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    }
}

}  // namespace

class TestPickerDialogs : public QObject {
    Q_OBJECT
private slots:
    void choosing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<std::optional<int>>("chosen");

        // PickKind goes into the data table as an int and is cast back in choosing().
        const int code = int(PickKind::Code), combo = int(PickKind::Combo);
        const auto none = std::optional<int>();
        QTest::newRow("code: enter chooses the first row") << code << QStringList{"Enter"} << std::optional<int>(0);
        // The current row starts at index 0, so two Down presses reach index 2 before Space
        // chooses it.
        QTest::newRow("code: down, space") << code << QStringList{"Down", "Down", "Space"} << std::optional<int>(2);
        QTest::newRow("code: click") << code << QStringList{"Click2"} << std::optional<int>(1);
        // A click on the title row chooses nothing, so the dialog stays up until Esc, which gives
        // no choice.
        QTest::newRow("code: title click, then esc") << code << QStringList{"Title", "Esc"} << none;
        QTest::newRow("combo: click") << combo << QStringList{"Click3"} << std::optional<int>(2);
        QTest::newRow("combo: enter") << combo << QStringList{"Down", "Enter"} << std::optional<int>(1);
        // A click in the empty area under the last row selects no row either.
        QTest::newRow("combo: click below the rows, then esc") << combo << QStringList{"Below", "Esc"} << none;
        QTest::newRow("combo: leave button") << combo << QStringList{"Cancel"} << none;
    }
    void choosing()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, steps);
        QFETCH(std::optional<int>, chosen);

        // The callback is armed before ShowPick, because ShowPick does not return until the dialog
        // closes. acted and stuck are checked afterwards.
        auto run = driveModal([&](QWidget* d) { play(d, steps); });
        std::optional<int> result;
        const PickRequest request = rows(PickKind(kind), 4);
        if (PickKind(kind) == PickKind::Code)
            result = frmCode().ShowPick(request);
        else
            result = frmCombo().ShowPick(request);
        QVERIFY(run->acted);
        QVERIFY(!run->stuck);
        QCOMPARE(result, chosen);
    }

    // The window is kept between calls: headings stay until replaced, the current row
    // starts at the first row again, and an empty list is not shown at all.
    void codePickerKeepsItsWindow()
    {
        frmCode picker;
        auto chooseCurrent = [](QWidget* d) { play(d, {"Enter"}); };
        // From index 0, three Down presses reach index 3. The rows carry three cells and two
        // headings, and the grid is then expected to have two columns.
        driveModal([](QWidget* d) { play(d, {"Down", "Down", "Down", "Enter"}); });
        QCOMPARE(picker.ShowPick(rows(PickKind::Code, 5, 3, {QStringLiteral("券別"), QStringLiteral("券名")})),
                 std::optional<int>(3));
        QCOMPARE(picker.grid()->Cols(), 2);

        driveModal(chooseCurrent);
        // No headings are passed, yet the earlier ones stay in the title row. Rows() is 3: the two
        // data rows plus the title row.
        QCOMPARE(picker.ShowPick(rows(PickKind::Code, 2)), std::optional<int>(0));
        QCOMPARE(picker.grid()->TextMatrix(0, 0), QStringLiteral("券別"));
        QCOMPARE(picker.grid()->TextMatrix(0, 1), QStringLiteral("券名"));
        QCOMPARE(picker.grid()->Rows(), 3);

        driveModal(chooseCurrent);
        // An empty first heading leaves the old one in place, while the non-empty second one
        // replaces it.
        QCOMPARE(picker.ShowPick(rows(PickKind::Code, 2, 2, {QString(), QStringLiteral("客戶名稱")})), std::optional<int>(0));
        QCOMPARE(picker.grid()->TextMatrix(0, 0), QStringLiteral("券別"));
        QCOMPARE(picker.grid()->TextMatrix(0, 1), QStringLiteral("客戶名稱"));

        // No driveModal is armed here, because with zero rows the picker returns nullopt without
        // ever showing.
        QCOMPARE(picker.ShowPick(rows(PickKind::Code, 0)), std::nullopt);
        QVERIFY(!picker.isVisible());
    }

    void listPickerColumnsFollowTheQuery()
    {
        frmCombo picker;
        driveModal([](QWidget* d) { play(d, {"Esc"}); });
        // Each call sizes the columns to the rows given: one cell per row gives one column here,
        // and three cells give three below.
        QCOMPARE(picker.ShowPick(rows(PickKind::Combo, 3, 1, {QStringLiteral("售出單位:")})), std::nullopt);
        QCOMPARE(picker.grid()->Cols(), 1);
        QCOMPARE(picker.grid()->TextMatrix(0, 0), QStringLiteral("售出單位:"));
        driveModal([](QWidget* d) { play(d, {"Esc"}); });
        QCOMPARE(picker.ShowPick(rows(PickKind::Combo, 3, 3)), std::nullopt);
        QCOMPARE(picker.grid()->Cols(), 3);
    }

    // The page button moves seven rows at a time and, once the last row is in view, back to the top.
    void listPickerPagesDown()
    {
        frmCombo picker;
        QList<int> tops;
        QList<bool> lastInView;
        // Before each of the nine clicks on cmdBottom, the test records the top row and whether
        // grid row 40, the last of the 40 rows, is visible.
        driveModal([&](QWidget* d) {
            auto* page = d->findChild<QPushButton*>(QStringLiteral("cmdBottom"));
            auto* combo = static_cast<frmCombo*>(d);
            for (int i = 0; i < 9; ++i) {
                tops.append(combo->topRow());
                lastInView.append(combo->grid()->rowIsVisible(40));
                QTest::mouseClick(page, Qt::LeftButton);
            }
            play(d, {"Esc"});
        });
        picker.ShowPick(rows(PickKind::Combo, 40));
        QCOMPARE(tops.size(), 9);
        // The first pages start at rows 1, 8 and 15, seven rows per click.
        QCOMPARE(tops.mid(0, 3), (QList<int>{1, 8, 15}));
        QVERIFY(lastInView.contains(true));
        // For each pair of pages: after a page showing the last row, the next starts at 1. Between
        // two pages without it, the top moves exactly seven. A page that brings the last row into
        // view moves forward, but by no more than seven.
        for (int i = 0; i + 1 < tops.size(); ++i) {
            if (lastInView.at(i))
                QCOMPARE(tops.at(i + 1), 1);
            else if (!lastInView.at(i + 1))
                QCOMPARE(tops.at(i + 1), tops.at(i) + 7);
            else
                QVERIFY(tops.at(i + 1) > tops.at(i) && tops.at(i + 1) <= tops.at(i) + 7);
        }
    }

    // The program's picker and keypad calls reach the right windows, each created once.
    void interactionRoutesToTheWindows()
    {
        QtInteraction ui;
        QStringList windows;
        // Records the objectName of each window that comes up, so the order of windows can be
        // compared at the end.
        auto chooseFirst = [&](QWidget* d) {
            windows << d->objectName();
            play(d, {"Click1"});
        };
        driveModal(chooseFirst);
        QCOMPARE(ui.pick(rows(PickKind::Combo, 2)), std::optional<int>(0));
        driveModal(chooseFirst);
        QCOMPARE(ui.pick(rows(PickKind::Code, 2)), std::optional<int>(0));
        driveModal([&](QWidget* d) {
            windows << d->objectName();
            play(d, {"Esc"});
        });
        QCOMPARE(ui.pick(rows(PickKind::Combo, 2)), std::nullopt);
        QCOMPARE(windows, (QStringList{"frmCombo", "frmCode", "frmCombo"}));

        driveModal([&](QWidget* d) {
            windows << d->objectName();
            // Digits typed after the starting text "1" are expected to make "142".
            QTest::keyClicks(d->focusWidget(), QStringLiteral("42"));
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(ui.numKey(QStringLiteral("1"), false), std::optional<QString>(QStringLiteral("142")));
        QCOMPARE(windows.last(), QStringLiteral("frmNumKey"));
    }
};

QX_TEST_MAIN(TestPickerDialogs)
#include "tst_pickerdialogs.moc"
