/*
 * Tests of the FlexGrid widget, where row 0 is always the title row. They cover titles and
 * alignment from a format string, tab-separated rows, column settings surviving loads with drawing
 * off, and current-row tracking. They also cover sorting by title clicks, auto-size limits, cell
 * text integrity, the beforeSort hook, save and load snapshots, and Enter activation. Helpers add
 * rows, click header sections with real mouse events, and read cells back from row 1 on.
 */
#include "dialogs/flexgrid.h"
#include "testmain.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>

class TestFlexGrid : public QObject {
    Q_OBJECT

    static void fill(FlexGrid& fg, const QStringList& rows)
    {
        for (const QString& row : rows)
            fg.AddItem(row);
    }

    static void clickTitle(FlexGrid& fg, int col)
    {
        QHeaderView* header = fg.horizontalHeader();
        // The click lands in the middle of the section, in the header viewport's coordinates, so
        // scrolling is taken into account.
        const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // Both cells of every data row of a two-column grid, tab between.
    static QStringList rows(const FlexGrid& fg)
    {
        QStringList out;
        for (int r = 1; r < fg.Rows(); ++r)
            out << fg.TextMatrix(r, 0) + QLatin1Char('\t') + fg.TextMatrix(r, 1);
        return out;
    }

    static QStringList column(const FlexGrid& fg, int col)
    {
        QStringList out;
        for (int r = 1; r < fg.Rows(); ++r)
            out << fg.TextMatrix(r, col);
        return out;
    }

private slots:
    void titleRowAndCells()
    {
        FlexGrid fg;
        // A leading < ^ or > sets left, center or right alignment, and no prefix gives General.
        // The sign does not appear in the title text.
        fg.setFormatString(QStringLiteral("<券別|^券名|>張數|備註"));
        QCOMPARE(fg.Cols(), 4);
        QCOMPARE(fg.Rows(), 1);
        // With only the title row there is no current row, shown as -1.
        QCOMPARE(fg.Row(), -1);
        QCOMPARE(fg.TextMatrix(0, 1), QStringLiteral("券名"));
        QCOMPARE(fg.ColAlignment(0), FlexGrid::Align::Left);
        QCOMPARE(fg.ColAlignment(1), FlexGrid::Align::Center);
        QCOMPARE(fg.ColAlignment(2), FlexGrid::Align::Right);
        QCOMPARE(fg.ColAlignment(3), FlexGrid::Align::General);

        // The piece after a closing tab fills nothing; missing pieces read empty; extra ones are dropped.
        fg.AddItem(QStringLiteral("A\t禮券\t10\t"));
        fg.AddItem(QStringLiteral("B"));
        fg.AddItem(QStringLiteral("C\tx\t1\ty\tspill"));
        // Three AddItem calls give 4 rows. "A\t禮券\t10\t" stores three cells, "B" reads empty in
        // its missing cells, and the fifth piece of row 3 is dropped, leaving four cells.
        QCOMPARE(fg.Rows(), 4);
        QCOMPARE(fg.rowCells(1), QStringList({QStringLiteral("A"), QStringLiteral("禮券"), QStringLiteral("10")}));
        QCOMPARE(fg.TextMatrix(2, 2), QString());
        QCOMPARE(fg.rowCells(3).size(), 4);
        // Reading past the last row gives empty text instead of failing.
        QCOMPARE(fg.TextMatrix(9, 0), QString());

        fg.setTextMatrix(2, 3, QStringLiteral("備"));
        QCOMPARE(fg.TextMatrix(2, 3), QStringLiteral("備"));
        // The title row can be written like any other row.
        fg.setTextMatrix(0, 3, QStringLiteral("說明"));
        QCOMPARE(fg.TextMatrix(0, 3), QStringLiteral("說明"));

        // Inserting at a position keeps the other rows in order.
        fg.AddItem(QStringLiteral("X"), 2);
        QCOMPARE(column(fg, 0),
                 QStringList({QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("C")}));
        fg.RemoveItem(1);
        fg.RemoveItem(0);  // the title row cannot be removed
        QCOMPARE(column(fg, 0), QStringList({QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(fg.TextMatrix(0, 0), QStringLiteral("券別"));

        // Fewer columns trims every row's cells. setRows(1) keeps only the title row.
        fg.setCols(2);
        QCOMPARE(fg.rowCells(3).size(), 2);
        fg.setRows(1);
        QCOMPARE(fg.Rows(), 1);
    }

    void columnsKeepTagsWidthsAndColours()
    {
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("a|b|c"));
        fg.setColData(1, QStringLiteral("RPT"));
        fg.setColWidth(2, 1500);
        fg.setTitleForeColor(1, QColor(255, 0, 0));
        fg.setColHidden(0, true);
        QCOMPARE(fg.ColData(1), QStringLiteral("RPT"));
        QCOMPARE(fg.ColData(7), QString());
        QCOMPARE(fg.ColWidth(2), 1500);
        QCOMPARE(fg.titleForeColor(1), QColor(255, 0, 0));
        // A title colour that was never set reads back as an invalid QColor.
        QVERIFY(!fg.titleForeColor(0).isValid());
        QVERIFY(fg.ColHidden(0));

        // Loading with drawing off resets the view's model; the widths must survive.
        fg.setRedraw(false);
        for (int i = 0; i < 50; ++i)
            fg.AddItem(QStringLiteral("1\t2\t3"));
        fg.setRedraw(true);
        QCOMPARE(fg.ColWidth(2), 1500);
        QVERIFY(fg.ColHidden(0));
        QCOMPARE(fg.Rows(), 51);
    }

    void currentRowFollowsChangesWhileDrawingIsOff()
    {
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("a"));
        fill(fg, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        fg.setRow(3);
        QCOMPARE(fg.Row(), 3);
        // The spy counts rowColChanged only from here on, after setRow(3).
        QSignalSpy changed(&fg, &FlexGrid::rowColChanged);

        fg.setRedraw(false);
        // Removing row 1 moves the current row from 3 to 2. Inserting at 1 then moves it back to
        // 3, still on the same text, "3".
        fg.RemoveItem(1);  // a row above moves the current one up
        QCOMPARE(fg.Row(), 2);
        fg.AddItem(QStringLiteral("0"), 1);
        QCOMPARE(fg.Row(), 3);
        fg.setRedraw(true);
        QCOMPARE(fg.Row(), 3);
        QCOMPARE(fg.TextMatrix(fg.Row(), 0), QStringLiteral("3"));
        QCOMPARE(changed.count(), 0);  // same row: no change announced

        fg.setRedraw(false);
        // Dropping every data row with drawing off leaves no current row once drawing resumes.
        // That change is announced once.
        fg.setRows(1);
        fg.setRedraw(true);
        QCOMPARE(fg.Row(), -1);
        QCOMPARE(changed.count(), 1);

        fill(fg, {QStringLiteral("9")});
        // Setting a valid row announces the change.
        fg.setRow(1);
        QCOMPARE(changed.count(), 2);
        fg.setRow(5);  // out of range: ignored
        QCOMPARE(fg.Row(), 1);
    }

    void sortsByTitleClick_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("ascending");  // the whole rows, in order
        // Empty cells first, then numbers by value, then other texts by their characters; a second
        // click gives the reverse. "99", "100" and "1000A" would go round in a circle if numbers and
        // texts were compared with each other.
        QTest::newRow("numbers and texts") << 0
                                           << QStringList{"\tz", "-3\t甲", "7.5\t", "99\tb", "100\t丙", "1000A\ta", "abc\t乙"};
        // Empty text sorts first. The Chinese cells come last, in code point order: 丙 U+4E19, 乙
        // U+4E59, 甲 U+7532.
        QTest::newRow("texts") << 1 << QStringList{"7.5\t", "1000A\ta", "99\tb", "\tz", "100\t丙", "abc\t乙", "-3\t甲"};
    }

    void sortsByTitleClick()
    {
        QFETCH(int, col);
        QFETCH(QStringList, ascending);
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("n|t"));
        fill(fg,
             {QStringLiteral("1000A\ta"), QStringLiteral("99\tb"), QStringLiteral("-3\t甲"), QStringLiteral("abc\t乙"),
              QStringLiteral("100\t丙"), QStringLiteral("\tz"), QStringLiteral("7.5\t")});
        // The current row is set to 4 before sorting; a sort makes row 1 current.
        fg.setRow(4);
        // The grid is shown so the header has the geometry that clickTitle needs for its click.
        fg.show();
        QSignalSpy sorted(&fg, &FlexGrid::afterSort);
        clickTitle(fg, col);
        QCOMPARE(rows(fg), ascending);
        QCOMPARE(fg.Row(), 1);
        clickTitle(fg, col);  // a second click reverses
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(rows(fg), descending);
        QCOMPARE(sorted.count(), 2);
    }

    void autoSizeStopsAtAMaximum()
    {
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("備註|券別"));
        const QString longText = QString(10000, QLatin1Char('W'));
        fg.AddItem(longText + QStringLiteral("\tA1"));
        fg.AddItem(QStringLiteral("short\tA2"));
        fg.AutoSize(0, 1);
        // AutoSize fits columns 0 to 1 to their text but stops at 9000, as the 10000-character
        // cell shows. The short column gets its own smaller width.
        QCOMPARE(fg.ColWidth(0), 9000);
        QVERIFY(fg.ColWidth(1) < 9000);
        QVERIFY(fg.ColWidth(1) > 0);
        QCOMPARE(fg.TextMatrix(1, 0), longText);  // the cell keeps its whole text
        // A width set by hand is not limited.
        fg.setColWidth(0, 30000);
        QCOMPARE(fg.ColWidth(0), 30000);
    }

    // A row added after the widths were fitted widens the columns it needs, never narrows one.
    void addedRowWidensItsColumns()
    {
        FlexGrid fg;
        fg.setCols(3);
        fg.AddItem(QStringLiteral("1\t2\t3"));
        // The columns start fitted to "1\t2\t3". Column 2 is then set wide by hand, to check that
        // widening never narrows it.
        fg.AutoSize(0, 2);
        const int narrow = fg.ColWidth(1);
        fg.setColWidth(2, 15000);
        fg.AddItem(QStringLiteral("1\t1234567890\tx"));
        fg.WidenToRow(fg.Rows() - 1);
        QVERIFY(fg.ColWidth(1) > narrow);
        QCOMPARE(fg.ColWidth(2), 15000);
        const int widened = fg.ColWidth(1);
        fg.AddItem(QStringLiteral("1\t5\tx"));
        fg.WidenToRow(fg.Rows() - 1);
        QCOMPARE(fg.ColWidth(1), widened);
        fg.AddItem(QString(10000, QLatin1Char('W')) + QStringLiteral("\t5\tx"));
        fg.WidenToRow(fg.Rows() - 1);
        // Widening to a row stops at the same 9000 limit as AutoSize.
        QCOMPARE(fg.ColWidth(0), 9000);
    }

    void cellsKeepTheirText_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("plain and empty") << QStringList{"A00001", "", "10", ""};
        QTest::newRow("Chinese") << QStringList{"禮券", "客戶王小明", "台北市"};
        QTest::newRow("accented letters") << QStringList{"café", "naïve", "×÷"};
        QTest::newRow("beyond the basic plane") << QStringList{"票😀", "𠀀"};
        // Cell lengths vary widely, up to 70000 characters, which is more than 65535, and all must
        // read back exactly.
        QTest::newRow("long cells") << QStringList{QString(127, QLatin1Char('x')), QString(126, QLatin1Char('y')),
                                                   QString(300, QChar(0x5238)), QString(70000, QLatin1Char('z'))};
    }

    void cellsKeepTheirText()
    {
        QFETCH(QStringList, cells);
        FlexGrid fg;
        // One spare column lets the test write a cell just past the row's last one.
        fg.setCols(int(cells.size()) + 1);
        fg.addRow(cells);
        fg.addRow(cells);
        QCOMPARE(fg.rowCells(1), cells);
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(fg.TextMatrix(2, c), cells[c]);

        // Changing one cell leaves the others; a cell past the row's last one is added.
        fg.setTextMatrix(2, 0, QStringLiteral("改"));
        fg.setTextMatrix(2, int(cells.size()), QStringLiteral("new"));
        QStringList changed = cells;
        changed[0] = QStringLiteral("改");
        changed << QStringLiteral("new");
        QCOMPARE(fg.rowCells(2), changed);
        QCOMPARE(fg.rowCells(1), cells);

        // Reducing the columns to one trims the row to its first cell.
        fg.setCols(1);
        QCOMPARE(fg.rowCells(2), QStringList{QStringLiteral("改")});
    }

    // Cells written again and again leave their old text behind until the grid copies its rows
    // into fresh memory; the rows must come through whole.
    void rewrittenCellsKeepTheirText()
    {
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("a|b"));
        // Each text joins 40 copies of the row number, 票 and the round, so every round writes a
        // different text to every cell.
        const auto text = [](int row, int round) {
            return QString::number(row).repeated(40) + QStringLiteral("票") + QString::number(round);
        };
        fg.setRedraw(false);
        for (int r = 1; r <= 2000; ++r)
            fg.AddItem(QStringLiteral("%1\t").arg(r));
        fg.setRedraw(true);
        for (int round = 0; round < 8; ++round) {
            for (int r = 1; r <= 2000; ++r)
                fg.setTextMatrix(r, 1, text(r, round));
        }
        fg.RemoveItem(1000);
        // 2000 data rows plus the title row make 2001; removing row 1000 leaves 2000.
        QCOMPARE(fg.Rows(), 2000);
        for (int r = 1; r < fg.Rows(); ++r) {
            // Rows from 1000 on moved up one, so row r now holds what was written to row r + 1.
            // Round 7 was the last one written.
            const int original = r < 1000 ? r : r + 1;
            QCOMPARE(fg.TextMatrix(r, 0), QString::number(original));
            QCOMPARE(fg.TextMatrix(r, 1), text(original, 7));
        }
    }

    void beforeSortCanCancel()
    {
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("n"));
        fill(fg, {QStringLiteral("3"), QStringLiteral("1")});
        fg.show();
        QList<int> asked;
        // The hook receives the clicked column. Returning false cancels the sort, so the order
        // stays and afterSort is not emitted.
        fg.setBeforeSort([&](int col) {
            asked << col;
            return false;
        });
        QSignalSpy sorted(&fg, &FlexGrid::afterSort);
        clickTitle(fg, 0);
        QCOMPARE(asked, QList<int>{0});
        QCOMPARE(column(fg, 0), QStringList({QStringLiteral("3"), QStringLiteral("1")}));
        QCOMPARE(sorted.count(), 0);

        // Clearing the hook and turning off sorting on title click means a click leaves the order
        // alone.
        fg.setBeforeSort({});
        fg.setSortOnTitleClick(false);
        clickTitle(fg, 0);
        QCOMPARE(column(fg, 0), QStringList({QStringLiteral("3"), QStringLiteral("1")}));
    }

    void snapshotRestoresTheWholeGrid()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FgQM305.Ptmp"));
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("<a|>b|c"));
        fill(fg, {QStringLiteral("1\t甲\t"), QStringLiteral("2\t\tz")});
        fg.setColWidth(1, 2400);
        fg.setColData(2, QStringLiteral("RPT"));
        fg.setTitleForeColor(2, Qt::red);
        QString error;
        // The snapshot keeps titles, cells, widths, alignments, column tags and title colours.
        QVERIFY2(fg.SaveGrid(path, error), qPrintable(error));

        // The grid is reduced to one title and no rows first, so the load has to restore all of
        // it.
        fg.setFormatString(QStringLiteral("x"));
        fg.setRows(1);
        QVERIFY2(fg.LoadGrid(path, error), qPrintable(error));
        QCOMPARE(fg.Cols(), 3);
        QCOMPARE(fg.Rows(), 3);
        QCOMPARE(fg.TextMatrix(0, 1), QStringLiteral("b"));
        QCOMPARE(fg.TextMatrix(1, 1), QStringLiteral("甲"));
        QCOMPARE(fg.TextMatrix(2, 2), QStringLiteral("z"));
        QCOMPARE(fg.ColWidth(1), 2400);
        QCOMPARE(fg.ColAlignment(1), FlexGrid::Align::Right);
        QCOMPARE(fg.ColData(2), QStringLiteral("RPT"));
        QCOMPARE(fg.titleForeColor(2), QColor(Qt::red));

        // A damaged or missing file leaves the grid as it is.
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        // Cutting the file in half damages it, and loading it must fail without touching the grid.
        damaged.resize(damaged.size() / 2);
        damaged.close();
        QVERIFY(!fg.LoadGrid(path, error));
        QVERIFY(!fg.LoadGrid(dir.filePath(QStringLiteral("none")), error));
        QCOMPARE(fg.Rows(), 3);
        QCOMPARE(fg.TextMatrix(1, 1), QStringLiteral("甲"));
        // Saving into a folder that does not exist fails and returns false.
        QVERIFY(!fg.SaveGrid(dir.filePath(QStringLiteral("no/such/folder/x")), error));
    }

    void enterActivatesTheCurrentRow()
    {
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("a"));
        fill(fg, {QStringLiteral("1"), QStringLiteral("2")});
        fg.setRow(2);
        QSignalSpy activated(&fg, &FlexGrid::rowActivated);
        // Return emits rowActivated once, carrying the current row, 2.
        QTest::keyClick(&fg, Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().toInt(), 2);
    }
};

QX_TEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
