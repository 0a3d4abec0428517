#include "reports/reportdocument.h"
#include "screenfixture.h"
#include "testfiles.h"
#include "testmain.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QHeaderView>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kListTitles = kFgListFormat;

// The three sales in the list, in browse mode, with the user's data folder inside the test's home.
struct PrintFixture : ScreenFixture {
    PrintFixture()
    {
        qputenv("XDG_DATA_HOME", home.file(QStringLiteral("data")).toUtf8());
        open();
        browseThreeSales();
    }
    FlexGrid& list() const { return *form->list(); }
    QString snapshot() const { return home.file(QStringLiteral("data/QX/FgQM305.Ptmp")); }
    void setWidths(int twips) const
    {
        for (int c = 0; c < list().Cols(); ++c)
            list().setColWidth(c, twips);
    }
    int column(const QString& title) const
    {
        for (int c = 0; c < list().Cols(); ++c)
            if (list().TextMatrix(0, c) == title)
                return c;
        return -1;
    }
    void clickTitle(int col) const
    {
        list().ShowCell(1, col);
        QHeaderView* header = list().horizontalHeader();
        const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList enabledCommands() const
    {
        QStringList on;
        for (const char* name : {"cmdAddnew", "cmdQuery", "cmdUpdate", "cmdDelete", "cmdPrint", "cmdBrowse", "cmdFirst",
                                 "cmdPrevious", "cmdNext", "cmdLast", "cmdExec", "cmdCancel"})
            if (button(name)->isEnabled())
                on << QLatin1String(name);
        return on;
    }
    // Everything the list shows and keeps per column, and every cell.
    QStringList listState() const
    {
        QStringList state;
        const FlexGrid& fg = list();
        for (int c = 0; c < fg.Cols(); ++c)
            state << QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(fg.TextMatrix(0, c), fg.ColData(c))
                         .arg(fg.ColWidth(c))
                         .arg(int(fg.ColAlignment(c)))
                         .arg(fg.ColHidden(c))
                         .arg(fg.titleForeColor(c).isValid() ? fg.titleForeColor(c).name() : QStringLiteral("-"));
        for (int r = 1; r < fg.Rows(); ++r)
            state << fg.rowCells(r).join(QLatin1Char('\t'));
        return state;
    }
    // The column whose title is marked as the one the arrow keys reached, -1 for none.
    int markedTitle() const
    {
        int marked = -1;
        for (int c = 0; c < list().Cols(); ++c) {
            if (list().model()->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().underline()) {
                if (marked >= 0)
                    return -2;  // two marked
                marked = c;
            }
        }
        return marked;
    }
    void key(int key, int times = 1) const
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    }
    bool marksGone() const
    {
        for (int c = 0; c < list().Cols(); ++c)
            if (!list().ColData(c).isEmpty() || list().titleForeColor(c).isValid())
                return false;
        return true;
    }
};

// What the preview was given.
struct Shown {
    int count = 0;
    QList<QStringList> exportRows;
    int exportColumns = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString text;                    // the pages as text, when pdftotext is there
    std::optional<ScreenMode> mode;  // the screen's mode meanwhile
};

QString pdfText(const ReportDocument& report)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return {};
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("r.pdf")));
    QString error;
    if (!file.open(QIODevice::WriteOnly) || !report.writePdf(file, error))
        return {};
    file.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file.fileName(), QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void watch(PrintFixture& f, Shown& shown)
{
    f.home.ui.onReport = [&f, &shown](ReportDocument& report) {
        ++shown.count;
        shown.exportRows = report.exportTable().rows();
        shown.exportColumns = report.exportTable().columnCount();
        shown.orientation = report.pageLayout().orientation();
        shown.text = pdfText(report);
        shown.mode = f.form->mode();
    };
}

const QString kChooseHint = QStringLiteral("請點選標題或以←→及空白鍵選擇欄位，Shift+←→ 調欄寬，F2 列印，Esc 取消");
const QString kTooWide = QStringLiteral("超過紙張長度，請減少列印欄位或改變欄位寬度");

const QStringList kBrowseCommands = {"cmdAddnew", "cmdQuery", "cmdUpdate",   "cmdDelete", "cmdPrint",
                                     "cmdBrowse", "cmdFirst", "cmdPrevious", "cmdNext",   "cmdLast"};

}  // namespace

class TestFmQM305Print : public QObject {
    Q_OBJECT
private slots:
    // Declining the choice prints every column at once, titled with the application title.
    void directPrint()
    {
        PrintFixture f;
        f.setWidths(350);
        f.list().setColWidth(12, 1500);
        f.list().setColHidden(20, true);
        const QStringList before = f.listState();
        Shown shown;
        watch(f, shown);
        f.home.ui.boxAnswers << BoxAnswer::No;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);

        QCOMPARE(f.home.ui.boxes.size(), 1);
        const ScriptedInteraction::Box& question = f.home.ui.boxes[0];
        QCOMPARE(question.icon, BoxIcon::Question);
        QCOMPARE(question.caption, QStringLiteral("票卷建檔維護作業"));
        QCOMPARE(question.text, QStringLiteral("是否要選擇列印欄位?"));
        QCOMPARE(question.buttons, BoxButtons::YesNo);
        QCOMPARE(question.defaultButton, std::optional<BoxAnswer>(BoxAnswer::No));

        QCOMPARE(shown.count, 1);
        QCOMPARE(shown.mode, ScreenMode::PrintCfg);
        QCOMPARE(shown.exportColumns, 23);
        QCOMPARE(shown.exportRows.size(), 4);
        // Every column that shows, in list order; the hidden one is left out.
        const auto printedCells = [](QStringList cells) {
            cells.resize(23);
            cells.removeAt(20);
            return cells << QString();
        };
        QCOMPARE(shown.exportRows[0], printedCells(kListTitles.split(QLatin1Char('|'))));
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(shown.exportRows[r], printedCells(f.list().rowCells(r)));
        QCOMPARE(shown.orientation, QPageLayout::Portrait);
        if (!shown.text.isEmpty()) {
            QVERIFY(shown.text.contains(QStringLiteral("票卷建檔維護作業")));
            QVERIFY(shown.text.contains(QStringLiteral("陳美麗")));
        }

        QCOMPARE(f.form->mode(), ScreenMode::Browse);
        QCOMPARE(f.message(), QStringLiteral("PrintOK"));
        QCOMPARE(f.enabledCommands(), kBrowseCommands);
        QCOMPARE(f.listState(), before);
        // The list as it was is kept in the user's data folder, never beside the program.
        QVERIFY(QFile::exists(f.snapshot()));
        QVERIFY(QDir(f.home.ctx.programDir).entryList({QStringLiteral("*.Ptmp")}).isEmpty());
        // Title clicks sort again.
        QSignalSpy sorted(&f.list(), &FlexGrid::afterSort);
        f.clickTitle(12);
        QCOMPARE(sorted.count(), 1);
    }

    // Laying the report out tells a progress window of every list row; cancelled there, no report
    // is shown, the list is back in browse mode and the status line reports no failure.
    void layoutProgressAndCancel()
    {
        PrintFixture f;
        f.setWidths(350);
        Shown shown;
        watch(f, shown);
        f.home.ui.boxAnswers << BoxAnswer::No;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        QCOMPARE(f.home.ui.progresses.size(), 1);
        QCOMPARE(f.home.ui.progresses[0].text, QStringLiteral("正在排版第 %1 / %2 列"));
        QCOMPARE(f.home.ui.progresses[0].steps.last(), std::make_pair(qint64(3), qint64(3)));
        QCOMPARE(shown.count, 1);

        f.home.ui.cancelProgressAt = 1;
        f.home.ui.boxAnswers << BoxAnswer::No;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        QCOMPARE(f.home.ui.progresses.size(), 2);
        QCOMPARE(shown.count, 1);
        QCOMPARE(f.form->mode(), ScreenMode::Browse);
        QCOMPARE(f.message(), QString());
        QCOMPARE(f.enabledCommands(), kBrowseCommands);
    }

    // The width of the printed columns decides the paper's orientation; a long column narrows to
    // fit landscape paper. The clerk who printed nothing from the preview is not told it printed.
    void paperWidth_data()
    {
        QTest::addColumn<int>("columnTwips");  // each of the 23 columns
        QTest::addColumn<int>("customerTwips");
        QTest::addColumn<bool>("printedFromPreview");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QString>("message");
        const QString previewOnly = QStringLiteral("已關閉報表預覽，未列印");
        QTest::newRow("fits portrait") << 400 << 400 << true << QPageLayout::Portrait << "PrintOK";
        QTest::newRow("needs landscape") << 600 << 600 << true << QPageLayout::Landscape << "PrintOK";
        QTest::newRow("long customer narrowed") << 400 << 9000 << true << QPageLayout::Landscape << "PrintOK";
        QTest::newRow("preview only") << 400 << 400 << false << QPageLayout::Portrait << previewOnly;
    }
    void paperWidth()
    {
        QFETCH(int, columnTwips);
        QFETCH(int, customerTwips);
        QFETCH(bool, printedFromPreview);
        PrintFixture f;
        f.setWidths(columnTwips);
        f.list().setColWidth(f.column(QStringLiteral("客戶")), customerTwips);
        f.home.ui.printedFromPreview = printedFromPreview;
        Shown seen;
        watch(f, seen);
        f.home.ui.boxAnswers << BoxAnswer::No;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        QCOMPARE(seen.count, 1);
        QTEST(seen.orientation, "orientation");
        QCOMPARE(f.home.ui.boxes.size(), 1);
        // Narrowed, the long column still shows its names whole.
        if (customerTwips > columnTwips && !seen.text.isEmpty())
            QVERIFY(seen.text.contains(QStringLiteral("陳美麗")));
        QTEST(f.message(), "message");
        QCOMPARE(f.form->mode(), ScreenMode::Browse);
        QVERIFY(f.marksGone());
    }

    // Every column too many for the paper even narrowed: the refusal names the columns to leave
    // out and the clerk is in the choice with every column chosen; leaving those out prints.
    void tooWideKeepsTheChoice()
    {
        PrintFixture f;
        f.setWidths(1500);
        Shown shown;
        watch(f, shown);
        f.home.ui.boxAnswers << BoxAnswer::No;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        QCOMPARE(shown.count, 0);
        QCOMPARE(f.home.ui.boxes.size(), 2);
        QCOMPARE(f.home.ui.boxes[1].icon, BoxIcon::Information);
        QCOMPARE(f.home.ui.boxes[1].caption, QStringLiteral("票卷建檔維護作業"));
        const QString refusal = f.home.ui.boxes[1].text;
        const QString named = kTooWide + QStringLiteral("\r\n不列印這些欄位即可印出: ");
        QVERIFY2(refusal.startsWith(named), qPrintable(refusal));
        QCOMPARE(f.form->mode(), ScreenMode::PrintCfg);
        QCOMPARE(f.message(), kChooseHint);
        QCOMPARE(f.enabledCommands(), QStringList({"cmdExec", "cmdCancel"}));
        for (int c = 0; c < f.list().Cols(); ++c) {
            QCOMPARE(f.list().ColData(c), QStringLiteral("RPT"));
            QCOMPARE(f.list().titleForeColor(c), QColor(255, 0, 0));
        }

        // F2 as it is: refused again (for the choice's smaller text), the choice kept.
        f.key(Qt::Key_F2);
        QCOMPARE(shown.count, 0);
        QCOMPARE(f.home.ui.boxes.size(), 3);
        QVERIFY(f.home.ui.boxes[2].text.startsWith(named));
        const QStringList drop = f.home.ui.boxes[2].text.mid(named.size()).split(QStringLiteral("、"));
        QVERIFY(!drop.isEmpty());
        QCOMPARE(f.form->mode(), ScreenMode::PrintCfg);
        QCOMPARE(f.list().ColData(0), QStringLiteral("RPT"));

        for (const QString& title : drop)
            f.clickTitle(f.column(title));
        f.key(Qt::Key_F2);
        QCOMPARE(shown.count, 1);
        QCOMPARE(shown.orientation, QPageLayout::Landscape);
        for (const QString& title : drop)
            QVERIFY(!shown.exportRows[0].contains(title));
        QCOMPARE(f.form->mode(), ScreenMode::Browse);
        QCOMPARE(f.message(), QStringLiteral("PrintOK"));
    }

    // In the choice Shift+Right widens the column under the marked title by about a character and
    // Shift+Left narrows it, never below its least; the report takes the width.
    void widthFromTheKeyboard()
    {
        PrintFixture f;
        f.setWidths(600);
        f.home.ui.boxAnswers << BoxAnswer::Yes;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        f.key(Qt::Key_Left, 30);
        f.key(Qt::Key_Right, 2);
        const int col = f.list().Col();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(f.list().Col(), col);
        QCOMPARE(f.list().ColWidth(col), 810);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(f.list().ColWidth(col), 300);
        QCOMPARE(f.markedTitle(), col);
        QCOMPARE(f.form->mode(), ScreenMode::PrintCfg);
    }

    // Accepting the choice: titles clicked turn red and are printed in list order, a second click
    // takes a column back, and no click sorts the list until the choice is over.
    void choiceByTitleClicks()
    {
        PrintFixture f;
        const QStringList before = f.listState();
        Shown shown;
        watch(f, shown);
        f.home.ui.boxAnswers << BoxAnswer::Yes;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        QCOMPARE(f.form->mode(), ScreenMode::PrintCfg);
        QCOMPARE(f.message(), kChooseHint);
        QCOMPARE(f.enabledCommands(), QStringList({"cmdExec", "cmdCancel"}));
        QCOMPARE(f.focusName(), QStringLiteral("cmdExec"));
        QVERIFY(f.list().isEnabled());
        QCOMPARE(shown.count, 0);

        QSignalSpy sorted(&f.list(), &FlexGrid::afterSort);
        for (const int col : {12, 5, 3, 9, 3})
            f.clickTitle(col);
        QCOMPARE(sorted.count(), 0);
        for (const int col : {5, 9, 12}) {
            QCOMPARE(f.list().ColData(col), QStringLiteral("RPT"));
            QCOMPARE(f.list().titleForeColor(col), QColor(255, 0, 0));
        }
        QVERIFY(f.list().ColData(3).isEmpty());
        QVERIFY(!f.list().titleForeColor(3).isValid());
        QCOMPARE(f.listState().mid(23), before.mid(23));  // rows unmoved

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(shown.count, 1);
        QCOMPARE(shown.exportRows.size(), 4);
        const QStringList titles = kListTitles.split(QLatin1Char('|'));
        QCOMPARE(shown.exportRows[0].mid(0, 4), QStringList({titles[5], titles[9], titles[12], QString()}));
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(shown.exportRows[r].mid(0, 3),
                     QStringList({f.list().TextMatrix(r, 5), f.list().TextMatrix(r, 9), f.list().TextMatrix(r, 12)}));
        if (!shown.text.isEmpty()) {
            QVERIFY(shown.text.contains(QStringLiteral("票券銷售統計表")));
            QVERIFY(!shown.text.contains(QStringLiteral("票卷建檔維護作業")));
        }
        QCOMPARE(f.form->mode(), ScreenMode::Browse);
        QCOMPARE(f.message(), QStringLiteral("PrintOK"));
        QVERIFY(f.marksGone());
        f.clickTitle(12);
        QCOMPARE(sorted.count(), 1);
    }

    // The whole choice from the keyboard: the arrows walk the titles that show and stop at either
    // end, Space chooses as a click does and a second Space takes the column back, and F2
    // prints the chosen columns in list order.
    void choiceByKeys()
    {
        PrintFixture f;
        f.list().setColHidden(3, true);
        const QStringList before = f.listState();
        Shown shown;
        watch(f, shown);
        f.home.ui.boxAnswers << BoxAnswer::Yes;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        QCOMPARE(f.message(), kChooseHint);
        QSignalSpy sorted(&f.list(), &FlexGrid::afterSort);

        f.key(Qt::Key_Left, 30);
        QCOMPARE(f.list().Col(), 0);
        QCOMPARE(f.markedTitle(), 0);
        f.key(Qt::Key_Right, 2);
        QCOMPARE(f.markedTitle(), 2);
        f.key(Qt::Key_Right);
        QCOMPARE(f.markedTitle(), 4);  // the hidden column is passed
        f.key(Qt::Key_Space);
        QCOMPARE(f.list().ColData(4), QStringLiteral("RPT"));
        QCOMPARE(f.list().titleForeColor(4), QColor(255, 0, 0));
        f.key(Qt::Key_Right);
        f.key(Qt::Key_Space, 2);
        QVERIFY(f.list().ColData(5).isEmpty());
        QVERIFY(!f.list().titleForeColor(5).isValid());
        f.key(Qt::Key_Left, 3);
        QCOMPARE(f.markedTitle(), 1);
        f.key(Qt::Key_Space);
        f.key(Qt::Key_Right, 30);
        QCOMPARE(f.markedTitle(), 22);
        f.key(Qt::Key_Space);
        // A click and the keys work on the same marks.
        f.clickTitle(12);
        QCOMPARE(sorted.count(), 0);
        QCOMPARE(shown.count, 0);  // Space never pressed the focused command
        QCOMPARE(f.form->mode(), ScreenMode::PrintCfg);
        QCOMPARE(f.listState().mid(23), before.mid(23));  // rows unmoved

        f.key(Qt::Key_F2);
        QCOMPARE(shown.count, 1);
        const QStringList titles = kListTitles.split(QLatin1Char('|'));
        QCOMPARE(shown.exportRows[0].mid(0, 5), QStringList({titles[1], titles[4], titles[12], titles[22], QString()}));
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(shown.exportRows[r].mid(0, 4),
                     QStringList({f.list().TextMatrix(r, 1), f.list().TextMatrix(r, 4), f.list().TextMatrix(r, 12),
                                  f.list().TextMatrix(r, 22)}));
        QCOMPARE(f.form->mode(), ScreenMode::Browse);
        QVERIFY(f.marksGone());
        QCOMPARE(f.markedTitle(), -1);
    }

    // Esc leaves the choice as F4 does: nothing printed, the list as it was, no title marked.
    void keysLeaveTheChoice_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("F4") << int(Qt::Key_F4);
    }
    void keysLeaveTheChoice()
    {
        QFETCH(int, key);
        PrintFixture f;
        const QStringList before = f.listState();
        f.home.ui.boxAnswers << BoxAnswer::Yes;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        f.key(Qt::Key_Right);
        f.key(Qt::Key_Space);
        QCOMPARE(f.list().ColData(f.list().Col()), QStringLiteral("RPT"));
        f.key(key);
        QCOMPARE(f.form->mode(), ScreenMode::Browse);
        QCOMPARE(f.home.ui.reportsShown, 0);
        QCOMPARE(f.listState(), before);
        QCOMPARE(f.markedTitle(), -1);
    }

    // Confirming with no column chosen keeps the choice open; a column chosen then prints.
    void confirmWithNothingChosen()
    {
        PrintFixture f;
        Shown shown;
        watch(f, shown);
        f.home.ui.boxAnswers << BoxAnswer::Yes;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        QTest::mouseClick(f.button("cmdExec"), Qt::LeftButton);
        QCOMPARE(shown.count, 0);
        QCOMPARE(f.message(), QStringLiteral("請至少選擇一個列印欄位"));
        QCOMPARE(f.form->mode(), ScreenMode::PrintCfg);
        QCOMPARE(f.enabledCommands(), QStringList({"cmdExec", "cmdCancel"}));
        QCOMPARE(f.home.ui.boxes.size(), 1);  // the question only
        f.clickTitle(4);
        QTest::mouseClick(f.button("cmdExec"), Qt::LeftButton);
        QCOMPARE(shown.count, 1);
        QCOMPARE(f.form->mode(), ScreenMode::Browse);
    }

    // Cancel puts the list back as it was when the choice began: cells, titles, widths, hidden
    // columns, no marks, and the row that was current.
    void cancelRestoresTheList_data()
    {
        QTest::addColumn<bool>("snapshotLost");
        QTest::newRow("from the snapshot") << false;
        QTest::newRow("snapshot lost") << true;
    }
    void cancelRestoresTheList()
    {
        QFETCH(bool, snapshotLost);
        PrintFixture f;
        f.list().setColWidth(4, 2345);
        f.list().setColHidden(7, true);
        f.list().setRow(2);
        const QStringList before = f.listState();
        const QString rowTwo = f.field("txtTKNoB")->text();
        f.home.ui.boxAnswers << BoxAnswer::Yes;
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        f.clickTitle(5);
        f.clickTitle(6);
        if (snapshotLost)
            QVERIFY(QFile::remove(f.snapshot()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(f.form->mode(), ScreenMode::Browse);
        QCOMPARE(f.listState(), before);
        QCOMPARE(f.list().Row(), 2);
        QCOMPARE(f.field("txtTKNoB")->text(), rowTwo);
        QCOMPARE(f.home.ui.reportsShown, 0);
        QCOMPARE(f.home.ui.boxes.size(), snapshotLost ? 2 : 1);
        if (snapshotLost)
            QVERIFY(f.home.ui.boxes[1].text.contains(QStringLiteral("cmdCancel_Click")));
        QSignalSpy sorted(&f.list(), &FlexGrid::afterSort);
        f.clickTitle(5);
        QCOMPARE(sorted.count(), 1);
    }

    // Without a place for the list's copy the choice does not begin.
    void snapshotCannotBeWritten()
    {
        PrintFixture f;
        QFile blocker(f.home.file(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::mouseClick(f.button("cmdPrint"), Qt::LeftButton);
        QCOMPARE(f.home.ui.boxes.size(), 1);
        QVERIFY(f.home.ui.boxes[0].text.contains(QStringLiteral("SetPrintCfgMode")));
        QCOMPARE(f.home.ui.reportsShown, 0);
        QCOMPARE(f.form->mode(), ScreenMode::Browse);
        QCOMPARE(f.enabledCommands(), kBrowseCommands);
    }
};

QX_TEST_MAIN(TestFmQM305Print)
#include "tst_fmqm305print.moc"
