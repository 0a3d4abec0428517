/*
 * Tests ExportTable: reset fixes the column count, each added line is padded with empty cells or
 * cut to that count, cell text is kept as given, and a later reset drops the rows already added.
 */
#include "reports/exporttable.h"
#include "testmain.h"

#include <QTest>

class tst_exporttable : public QObject {
    Q_OBJECT
private slots:
    void linesFitTheColumnCount_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("row");
        QTest::newRow("exact") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"};
        // With three columns, two cells get one empty cell appended; four cells lose the fourth.
        QTest::newRow("short") << QStringList{"a", "b"} << QStringList{"a", "b", ""};
        QTest::newRow("long") << QStringList{"a", "b", "c", "d"} << QStringList{"a", "b", "c"};
        QTest::newRow("empty") << QStringList{} << QStringList{"", "", ""};
        // Pipes, semicolons and surrounding blanks are stored unchanged.
        QTest::newRow("separators kept") << QStringList{"a|b", "c;", " d "} << QStringList{"a|b", "c;", " d "};
    }
    void linesFitTheColumnCount()
    {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, row);
        ExportTable table;
        table.reset(3);
        table.addLine(cells);
        QCOMPARE(table.rows(), QList<QStringList>{row});
    }
    void resetEmptiesTheRows()
    {
        ExportTable table;
        table.reset(2);
        // One short line is added before the second reset, which must drop it.
        table.addLine({"x"});
        table.reset(5);
        QCOMPARE(table.columnCount(), 5);
        QVERIFY(table.rows().isEmpty());
    }
};

QX_TEST_MAIN(tst_exporttable)
#include "tst_exporttable.moc"
