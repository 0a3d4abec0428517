/*
 * Drives the month calendar dialog frmFgDate through PickDate and QtInteraction::pickDate, acting
 * on the open modal window in callbacks given to driveModal. The tests check how a month is laid
 * out in the seven-column grid under its weekday title row and how its rows are sized. They also
 * check which clicks and keys pick a date or leave without one, and how the month arrows and Page
 * keys move the date. The calendar keeps its last pick and month between calls, and later steps
 * rely on that when they pass an invalid date.
 */
#include "dialogs/flexgrid.h"
#include "dialogs/frmfgdate.h"
#include "dialogs/qtinteraction.h"
#include "modaldriver.h"
#include "testmain.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

FlexGrid* calendarOf(QWidget* d)
{
    return d->findChild<FlexGrid*>(QStringLiteral("fgCal"));
}

// Clicks the grid cell that shows `day`; the title row when day is 0.
void clickDay(QWidget* d, int day)
{
    FlexGrid* grid = calendarOf(d);
    if (day == 0) {
        // Row 0 of the grid is its horizontal header, not a model row, so the title row is clicked
        // in the header's viewport.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        return;
    }
    // Rows start at 1 to skip the weekday titles. Grid row r is model row r - 1 because row 0
    // lives in the header, so a day shown in grid row 2 is clicked at model row 1. Only the first
    // matching cell is clicked, and a day not shown clicks nothing.
    for (int r = 1; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c)
            if (grid->TextMatrix(r, c) == QString::number(day)) {
                const QRect cell = grid->visualRect(grid->model()->index(r - 1, c));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
}

void leave(QWidget* d)
{
    // Escape on the grid closes the window without a pick, so PickDate returns no date.
    QTest::keyClick(calendarOf(d), Qt::Key_Escape);
}

}  // namespace

class TestFrmFgDate : public QObject {
    Q_OBJECT
private slots:
    void monthLayout_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("firstCol");  // column of day 1
        QTest::addColumn<int>("lastRow");   // week row of the last day
        QTest::addColumn<int>("lastCol");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<QString>("heading");

        // 1 August 2021 is a Sunday, so day 1 is in column 0. Days 29 to 31 fall on week row 5,
        // columns 0 to 2, and five week rows give divisor 5.
        QTest::newRow("August 2021 starts on Sunday") << QDate(2021, 8, 18) << 0 << 5 << 2 << 5 << "2021年 8月";
        // 1 January 2022 is a Saturday (column 6), so 30 and 31 spill into row 6, columns 0 and 1;
        // six week rows give divisor 6.
        QTest::newRow("31 days from a Saturday use six rows") << QDate(2022, 1, 31) << 6 << 6 << 1 << 6 << "2022年 1月";
        // February 2015 starts on Sunday and fills exactly four rows, yet the divisor stays at 5,
        // the smallest it reaches in these rows.
        QTest::newRow("four-row February is sized for five") << QDate(2015, 2, 1) << 0 << 4 << 6 << 5 << "2015年 2月";
        QTest::newRow("leap February") << QDate(2024, 2, 29) << 4 << 5 << 4 << 5 << "2024年 2月";
    }
    void monthLayout()
    {
        QFETCH(QDate, date);
        QFETCH(int, firstCol);
        QFETCH(int, lastRow);
        QFETCH(int, lastCol);
        QFETCH(int, divisor);
        QFETCH(QString, heading);

        frmFgDate calendar;
        QString title, label, weekdays;
        int rowHeight = 0, viewportHeight = 0, currentRow = 0, currentCol = 0;
        // Values are read while the window is open, then Escape leaves; the grid itself is checked
        // afterwards through calendar.grid().
        driveModal([&](QWidget* d) {
            FlexGrid* g = calendarOf(d);
            title = d->windowTitle();
            label = d->findChild<QLabel*>(QStringLiteral("Label1"))->text();
            for (int c = 0; c < g->Cols(); ++c)
                weekdays += g->TextMatrix(0, c);
            rowHeight = g->verticalHeader()->sectionSize(0);
            viewportHeight = g->viewport()->height();
            currentRow = g->Row();
            currentCol = g->Col();
            leave(d);
        });
        QCOMPARE(calendar.PickDate(date), std::nullopt);
        FlexGrid* g = calendar.grid();
        // Seven rows, the title row and six week rows, whatever the month needs.
        QCOMPARE(g->Rows(), 7);
        QCOMPARE(g->TextMatrix(1, firstCol), QStringLiteral("1"));
        if (firstCol > 0)
            QCOMPARE(g->TextMatrix(1, firstCol - 1), QString());
        QCOMPARE(g->TextMatrix(lastRow, lastCol), QString::number(date.daysInMonth()));
        // Every week row after the last day's row is blank.
        for (int r = lastRow + 1; r < g->Rows(); ++r)
            for (int c = 0; c < 7; ++c)
                QCOMPARE(g->TextMatrix(r, c), QString());
        QCOMPARE(calendar.rowDivisor(), divisor);
        // Each week row takes the viewport height divided by the divisor; one pixel of slack
        // allows for integer rounding.
        QVERIFY(qAbs(rowHeight - viewportHeight / divisor) <= 1);
        // The current cell opened on the start date's day.
        QCOMPARE(g->TextMatrix(currentRow, currentCol), QString::number(date.day()));
        QCOMPARE(label, heading);
        QCOMPARE(title, QStringLiteral("選取日期"));
        QCOMPARE(weekdays, QStringLiteral("週日週一週二週三週四週五週六"));
        QCOMPARE(calendar.lblDateText(), date.toString(QStringLiteral("yyyy/MM/dd")));
        QCOMPARE(calendar.monthTag(), date.toString(QStringLiteral("yyyy/MM")));
    }

    void picking()
    {
        frmFgDate calendar;
        // The title row and empty cells pick nothing; the window stays until left.
        bool openAfterMisses = false;
        driveModal([&](QWidget* d) {
            clickDay(d, 0);
            FlexGrid* g = calendarOf(d);
            // Model row 5 is grid row 6, which August 2021 leaves empty, so this click on a blank
            // cell picks nothing.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(5, 6)).center());
            openAfterMisses = d->isVisible();
            leave(d);
        });
        QCOMPARE(calendar.PickDate(QDate(2021, 8, 18)), std::nullopt);
        QVERIFY(openAfterMisses);

        driveModal([](QWidget* d) { clickDay(d, 5); });
        // A click on a day picks it and closes the window; the pick is also kept in DATEPICKED and
        // shown in the date label.
        QCOMPARE(calendar.PickDate(QDate(2021, 8, 18)), std::optional<QDate>(QDate(2021, 8, 5)));
        QCOMPARE(calendar.DATEPICKED(), QDate(2021, 8, 5));
        QCOMPARE(calendar.lblDateText(), QStringLiteral("2021/08/05"));

        // Keyboard: PageDown to September, the current cell moved right, Enter picks it.
        driveModal([](QWidget* d) {
            FlexGrid* g = calendarOf(d);
            QTest::keyClick(g, Qt::Key_PageDown);
            QTest::keyClick(g, Qt::Key_Right);
            QTest::keyClick(g, Qt::Key_Return);
        });
        // An invalid start date reopens on the last pick, 5 August 2021. PageDown keeps day 5 in
        // September, a Sunday in column 0, and Right moves on to 6 September.
        QCOMPARE(calendar.PickDate(QDate()), std::optional<QDate>(QDate(2021, 9, 6)));

        // Leaving keeps the last pick and the month on view for a call without a start date.
        driveModal([](QWidget* d) { QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdExit")), Qt::LeftButton); });
        // cmdExit leaves without a pick, just as Escape does.
        QCOMPARE(calendar.PickDate(QDate()), std::nullopt);
        QCOMPARE(calendar.DATEPICKED(), QDate(2021, 9, 6));
        QCOMPARE(calendar.monthTag(), QStringLiteral("2021/09"));
    }

    void monthArrowsKeepTheDayWithinTheMonth()
    {
        frmFgDate calendar;
        QStringList seen;
        driveModal([&](QWidget* d) {
            auto* prev = d->findChild<QToolButton*>(QStringLiteral("imgPrev"));
            auto* next = d->findChild<QToolButton*>(QStringLiteral("imgNext"));
            auto* lbl = d->findChild<QLabel*>(QStringLiteral("lblDate"));
            QTest::mouseClick(prev, Qt::LeftButton);
            seen << lbl->text();
            QTest::mouseClick(next, Qt::LeftButton);
            seen << lbl->text();
            QTest::keyClick(calendarOf(d), Qt::Key_PageUp);
            QTest::keyClick(calendarOf(d), Qt::Key_PageUp);
            seen << lbl->text() << calendarOf(d)->TextMatrix(1, 0);
            leave(d);
        });
        // From 31 March, the previous month has no day 31, so the date becomes 28 February. It
        // stays 28 on the way back to March and on to February and January by PageUp. January 2021
        // starts on a Friday, so its first Sunday cell is blank.
        QCOMPARE(calendar.PickDate(QDate(2021, 3, 31)), std::nullopt);
        QCOMPARE(seen, (QStringList{"2021/02/28", "2021/03/28", "2021/01/28", ""}));
    }

    void openedThroughTheInteraction()
    {
        QtInteraction ui;
        driveModal([](QWidget* d) { clickDay(d, 29); });
        // Through the interaction, 29 February 2024 is picked from a start of 1 February.
        QCOMPARE(ui.pickDate(QDate(2024, 2, 1)), std::optional<QDate>(QDate(2024, 2, 29)));
        driveModal([](QWidget* d) { clickDay(d, 1); });
        // An invalid start date reopens on the month of the previous pick, so day 1 here means 1
        // February 2024.
        QCOMPARE(ui.pickDate(QDate()), std::optional<QDate>(QDate(2024, 2, 1)));
    }
};

QX_TEST_MAIN(TestFrmFgDate)
#include "tst_frmfgdate.moc"
