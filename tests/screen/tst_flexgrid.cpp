/*
 * Tests FlexGrid, a grid whose row 0 holds the titles and whose later rows are built from
 * tab-separated text. The format string sets the titles and each column's alignment, and AddItem,
 * RemoveItem, setRows and setCols reshape the rows. Column tags, widths, hidden state and title
 * colours must survive a load done with drawing off. Further slots check that the current row
 * follows inserts and removals, that a title click sorts and can be vetoed, that SaveGrid and
 * LoadGrid round-trip the whole grid and refuse damaged files, and that Return activates the
 * current row.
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
        // Each string becomes one data row appended after the last, so the fill order is the row
        // order.
        for (const QString& row : rows)
            fg.AddItem(row);
    }

    static void clickTitle(FlexGrid& fg, int col)
    {
        // Clicks the middle of section col in viewport coordinates, so the click lands on that
        // title; the grid must be shown first for the header to have geometry.
        QHeaderView* header = fg.horizontalHeader();
        const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    static QStringList column(const FlexGrid& fg, int col)
    {
        QStringList out;
        // Starts at 1 to skip the title row; Rows() counts the title row, so a grid with three
        // data rows yields three strings.
        for (int r = 1; r < fg.Rows(); ++r)
            out << fg.TextMatrix(r, col);
        return out;
    }

private slots:
    void titleRowAndCells()
    {
        FlexGrid fg;
        // The prefixes '<', '^' and '>' give Left, Center and Right, no prefix gives General, and
        // the prefix is not kept in the title text.
        fg.setFormatString(QStringLiteral("<券別|^券名|>張數|備註"));
        QCOMPARE(fg.Cols(), 4);
        QCOMPARE(fg.Rows(), 1);
        // With no data rows there is no current row, so Row() reads -1.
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
        QCOMPARE(fg.Rows(), 4);
        QCOMPARE(fg.rowCells(1), QStringList({QStringLiteral("A"), QStringLiteral("禮券"), QStringLiteral("10")}));
        QCOMPARE(fg.TextMatrix(2, 2), QString());
        QCOMPARE(fg.rowCells(3).size(), 4);
        // Reading a row past Rows() returns an empty string rather than failing.
        QCOMPARE(fg.TextMatrix(9, 0), QString());

        fg.setTextMatrix(2, 3, QStringLiteral("備"));
        QCOMPARE(fg.TextMatrix(2, 3), QStringLiteral("備"));
        // The title row is writable through setTextMatrix like any other row.
        fg.setTextMatrix(0, 3, QStringLiteral("說明"));
        QCOMPARE(fg.TextMatrix(0, 3), QStringLiteral("說明"));

        // Inserting at a position keeps the other rows in order.
        fg.AddItem(QStringLiteral("X"), 2);
        // X went in at index 2, so B and C each moved down one row.
        QCOMPARE(column(fg, 0),
                 QStringList({QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("C")}));
        fg.RemoveItem(1);
        fg.RemoveItem(0);  // the title row cannot be removed
        QCOMPARE(column(fg, 0), QStringList({QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(fg.TextMatrix(0, 0), QStringLiteral("券別"));

        // Shrinking the column count truncates existing rows: row 3 (C) drops from four cells to
        // two.
        fg.setCols(2);
        QCOMPARE(fg.rowCells(3).size(), 2);
        // setRows(1) drops every data row and keeps only the titles.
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
        // A column whose title colour was never set reads back an invalid QColor.
        QVERIFY(!fg.titleForeColor(0).isValid());
        QVERIFY(fg.ColHidden(0));

        // Loading with drawing off resets the view's model; the widths must survive.
        fg.setRedraw(false);
        for (int i = 0; i < 50; ++i)
            fg.AddItem(QStringLiteral("1\t2\t3"));
        fg.setRedraw(true);
        QCOMPARE(fg.ColWidth(2), 1500);
        QVERIFY(fg.ColHidden(0));
        // 50 loaded rows plus the title row give 51.
        QCOMPARE(fg.Rows(), 51);
    }

    void currentRowFollowsChangesWhileDrawingIsOff()
    {
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("a"));
        fill(fg, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        // Row 3 holds the text "3", which the later checks expect to stay current.
        fg.setRow(3);
        QCOMPARE(fg.Row(), 3);
        QSignalSpy changed(&fg, &FlexGrid::rowColChanged);

        fg.setRedraw(false);
        fg.RemoveItem(1);  // a row above moves the current one up
        QCOMPARE(fg.Row(), 2);
        // Inserting above it pushes the current row from 2 back to 3, the same row it started on.
        fg.AddItem(QStringLiteral("0"), 1);
        QCOMPARE(fg.Row(), 3);
        fg.setRedraw(true);
        QCOMPARE(fg.Row(), 3);
        QCOMPARE(fg.TextMatrix(fg.Row(), 0), QStringLiteral("3"));
        QCOMPARE(changed.count(), 0);  // same row: no change announced

        fg.setRedraw(false);
        // Clearing the data rows with drawing off leaves no current row; redrawing reports Row()
        // as -1 and announces that as one change.
        fg.setRows(1);
        fg.setRedraw(true);
        QCOMPARE(fg.Row(), -1);
        QCOMPARE(changed.count(), 1);

        fill(fg, {QStringLiteral("9")});
        // Choosing a valid row is announced, bringing the count to 2.
        fg.setRow(1);
        QCOMPARE(changed.count(), 2);
        fg.setRow(5);  // out of range: ignored
        QCOMPARE(fg.Row(), 1);
    }

    void sortsByTitleClick_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("ascending");
        QTest::addColumn<QStringList>("descending");
        // Numbers compare as numbers, texts by their characters.
        QTest::newRow("numbers") << 0 << QStringList{"2", "9", "10", "100"} << QStringList{"100", "10", "9", "2"};
        QTest::newRow("texts") << 1 << QStringList{"乙", "乙", "甲", "甲"} << QStringList{"甲", "甲", "乙", "乙"};
    }

    void sortsByTitleClick()
    {
        QFETCH(int, col);
        QFETCH(QStringList, ascending);
        QFETCH(QStringList, descending);
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("n|t"));
        fill(fg, {QStringLiteral("10\t乙"), QStringLiteral("9\t甲"), QStringLiteral("100\t乙"), QStringLiteral("2\t甲")});
        // Row 4 holds "2\t甲"; after the sort, row 1 is current in both data rows, so the current
        // row does not follow the moved data.
        fg.setRow(4);
        // The header needs real geometry for clickTitle to hit a section.
        fg.show();
        QSignalSpy sorted(&fg, &FlexGrid::afterSort);
        clickTitle(fg, col);
        QCOMPARE(column(fg, col), ascending);
        QCOMPARE(fg.Row(), 1);
        clickTitle(fg, col);  // a second click reverses
        QCOMPARE(column(fg, col), descending);
        // One afterSort per click that actually sorted.
        QCOMPARE(sorted.count(), 2);
        // Rows move whole.
        for (int r = 1; r < fg.Rows(); ++r)
            QVERIFY(fg.TextMatrix(r, 0) == QStringLiteral("10") || fg.TextMatrix(r, 0) == QStringLiteral("100")
                        ? fg.TextMatrix(r, 1) == QStringLiteral("乙")
                        : fg.TextMatrix(r, 1) == QStringLiteral("甲"));
    }

    void beforeSortCanCancel()
    {
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("n"));
        fill(fg, {QStringLiteral("3"), QStringLiteral("1")});
        fg.show();
        QList<int> asked;
        // The callback receives the clicked column; returning false vetoes the sort, so insertion
        // order stays and afterSort never fires.
        fg.setBeforeSort([&](int col) {
            asked << col;
            return false;
        });
        QSignalSpy sorted(&fg, &FlexGrid::afterSort);
        clickTitle(fg, 0);
        QCOMPARE(asked, QList<int>{0});
        QCOMPARE(column(fg, 0), QStringList({QStringLiteral("3"), QStringLiteral("1")}));
        QCOMPARE(sorted.count(), 0);

        // With the callback cleared, turning sort-on-title-click off is alone enough to keep the
        // order 3, 1.
        fg.setBeforeSort({});
        fg.setSortOnTitleClick(false);
        clickTitle(fg, 0);
        QCOMPARE(column(fg, 0), QStringList({QStringLiteral("3"), QStringLiteral("1")}));
    }

    void snapshotRestoresTheWholeGrid()
    {
        QTemporaryDir dir;
        // The file lives inside the temporary directory and goes away with it.
        const QString path = dir.filePath(QStringLiteral("FgQM305.Ptmp"));
        FlexGrid fg;
        // The '>' on column 1 lets the load be checked for restoring alignment.
        fg.setFormatString(QStringLiteral("<a|>b|c"));
        // Row 1 has an empty third cell and row 2 an empty second one, so empty cells must
        // round-trip too.
        fill(fg, {QStringLiteral("1\t甲\t"), QStringLiteral("2\t\tz")});
        fg.setColWidth(1, 2400);
        fg.setColData(2, QStringLiteral("RPT"));
        fg.setTitleForeColor(2, Qt::red);
        QString error;
        QVERIFY2(fg.SaveGrid(path, error), qPrintable(error));

        // The grid is reshaped to one column and no data rows, so every value checked afterwards
        // must come from the file.
        fg.setFormatString(QStringLiteral("x"));
        fg.setRows(1);
        QVERIFY2(fg.LoadGrid(path, error), qPrintable(error));
        QCOMPARE(fg.Cols(), 3);
        // Three rows: the title row plus the two saved data rows.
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
        // Cutting the file to half its bytes produces a damaged snapshot.
        damaged.resize(damaged.size() / 2);
        damaged.close();
        QVERIFY(!fg.LoadGrid(path, error));
        QVERIFY(!fg.LoadGrid(dir.filePath(QStringLiteral("none")), error));
        // Neither failed load touched the grid loaded before.
        QCOMPARE(fg.Rows(), 3);
        QCOMPARE(fg.TextMatrix(1, 1), QStringLiteral("甲"));
        // Saving into a folder that does not exist returns false.
        QVERIFY(!fg.SaveGrid(dir.filePath(QStringLiteral("no/such/folder/x")), error));
    }

    void enterActivatesTheCurrentRow()
    {
        FlexGrid fg;
        fg.setFormatString(QStringLiteral("a"));
        fill(fg, {QStringLiteral("1"), QStringLiteral("2")});
        fg.setRow(2);
        QSignalSpy activated(&fg, &FlexGrid::rowActivated);
        // Return sent to the grid emits rowActivated with the current row, 2, as its first
        // argument.
        QTest::keyClick(&fg, Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().toInt(), 2);
    }
};

QX_TEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
