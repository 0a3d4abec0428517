/*
 * Tests that load query results into a FlexGrid through FGLoad, FGLoadRow and FGLoad_NoRedraw,
 * plus the text fieldText gives each value type. Before every test, init opens a fresh SQLite home
 * and inserts ten TKType codes; cleanup drops it. Grids start with five titled columns and
 * placeholder rows, so each test can see what a load replaces and what it keeps.
 */
#include "db/sqlexec.h"
#include "dialogs/fgload.h"
#include "dialogs/flexgrid.h"
#include "testhome.h"
#include "testmain.h"

class TestFgLoad : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> home;

    void exec(const QString& sql)
    {
        Failure failure;
        // QVERIFY2 returns only from this helper on failure, printing the failure's description;
        // the calling slot goes on.
        QVERIFY2(sqlexec::exec(home->ctx.gConn, sql, failure), qPrintable(failure.description));
    }

    // Codes A01..A10 with names; the fourth has no name.
    void fillCodes()
    {
        for (int i = 1; i <= 10; ++i)
            exec(QStringLiteral("Insert Into xxCODE (CodeType, Code, Dscp) Values ('TKType', 'A%1', %2)")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(i == 4 ? QStringLiteral("NULL") : QStringLiteral("'名%1'").arg(i)));
    }

    static void fiveColumnGrid(FlexGrid& fg, int rows)
    {
        fg.setFormatString(QStringLiteral("a|b|c|d|e"));
        for (int i = 1; i <= rows; ++i)
            fg.AddItem(QStringLiteral("r%1\tx\t").arg(i));
    }

private slots:
    void init()
    {
        home = std::make_unique<TestHome>();
        QVERIFY(home->openSqliteMain());
        fillCodes();
    }
    void cleanup() { home.reset(); }

    void loadReplacesRowsAndColumns()
    {
        FlexGrid fg;
        fiveColumnGrid(fg, 2);
        long count = 0;
        QVERIFY(FGLoad(home->ctx, fg, QStringLiteral("Select Code, Dscp, RNo From xxCODE Order By Code"), &count));
        // FGLoad replaces the columns with the query's three and the rows with the ten records,
        // giving 11 with the title row. The first data row becomes current.
        QCOMPARE(count, 10L);
        QCOMPARE(fg.Cols(), 3);
        QCOMPARE(fg.Rows(), 11);
        QCOMPARE(fg.Row(), 1);
        QCOMPARE(fg.TextMatrix(1, 0), QStringLiteral("A01"));
        QCOMPARE(fg.TextMatrix(1, 1), QStringLiteral("名1"));
        // A null field reads back as an empty cell.
        QCOMPARE(fg.TextMatrix(4, 1), QString());  // null
        // RNo follows insert order here, so the tenth code has 10.
        QCOMPARE(fg.TextMatrix(10, 2), QStringLiteral("10"));
    }

    void loadWithoutRecordKeepsTitlesOnly()
    {
        FlexGrid fg;
        fiveColumnGrid(fg, 3);
        // With no record FGLoad returns false and leaves only the title row. The five titled
        // columns stay, and no message box appears.
        QVERIFY(!FGLoad(home->ctx, fg, QStringLiteral("Select Code From xxCODE Where 1 = 0")));
        QCOMPARE(fg.Rows(), 1);
        QCOMPARE(fg.Cols(), 5);
        QCOMPARE(fg.TextMatrix(0, 4), QStringLiteral("e"));
        QCOMPARE(home->ui.boxes.size(), 0);
    }

    void failingQueryIsReportedWithItsSql()
    {
        FlexGrid fg;
        fiveColumnGrid(fg, 3);
        QVERIFY(!FGLoad(home->ctx, fg, QStringLiteral("Select nothing From nowhere")));
        // A query that fails leaves the grid untouched and shows one message box naming FGLoad and
        // the SQL.
        QCOMPARE(fg.Rows(), 4);  // not run: the grid is as it was
        QCOMPARE(home->ui.boxes.size(), 1);
        QX_VERIFY_TOLD_BY_CAUSE(home->ctx, home->ui.boxes.first().text,
                                QStringLiteral("FGLoad\npvSQL:Select nothing From nowhere"));
    }

    void loadRowReplacesTheCurrentRow()
    {
        FlexGrid fg;
        fiveColumnGrid(fg, 10);
        fg.setRow(4);
        long count = 0;
        // FGLoadRow overwrites only the current row. Columns the query does not return are
        // emptied, and the rows around it keep their text.
        QVERIFY(FGLoadRow(home->ctx, fg, QStringLiteral("Select Code, Dscp From xxCODE Where Code = 'A07'"), &count));
        QCOMPARE(count, 1L);
        QCOMPARE(fg.Rows(), 11);
        QCOMPARE(fg.Row(), 4);
        QCOMPARE(fg.TextMatrix(4, 0), QStringLiteral("A07"));
        QCOMPARE(fg.TextMatrix(4, 1), QStringLiteral("名7"));
        QCOMPARE(fg.TextMatrix(4, 2), QString());
        QCOMPARE(fg.TextMatrix(3, 0), QStringLiteral("r3"));
        QCOMPARE(fg.TextMatrix(5, 0), QStringLiteral("r5"));
        QCOMPARE(fg.Cols(), 5);

        // Several records: inserted from the row on, the last one current.
        QVERIFY(FGLoadRow(home->ctx, fg, QStringLiteral("Select Code From xxCODE Where Code In ('A01','A02') Order By Code")));
        // The second record is inserted rather than written over row 5, so the grid grows by one.
        QCOMPARE(fg.Rows(), 12);
        QCOMPARE(fg.TextMatrix(4, 0), QStringLiteral("A01"));
        QCOMPARE(fg.TextMatrix(5, 0), QStringLiteral("A02"));
        QCOMPARE(fg.Row(), 5);
        QCOMPARE(fg.TextMatrix(6, 0), QStringLiteral("r5"));
    }

    void loadRowWithoutRecordChangesNothing()
    {
        FlexGrid fg;
        fiveColumnGrid(fg, 10);
        fg.setRow(4);
        QVERIFY(!FGLoadRow(home->ctx, fg, QStringLiteral("Select Code From xxCODE Where Code = 'none'")));
        QCOMPARE(fg.Rows(), 11);
        QCOMPARE(fg.Row(), 4);
        QCOMPARE(fg.TextMatrix(4, 0), QStringLiteral("r4"));

        FlexGrid empty;
        empty.setFormatString(QStringLiteral("a"));
        // A grid with only its title row has no current row to load into, so nothing changes and
        // the call returns false.
        QVERIFY(!FGLoadRow(home->ctx, empty, QStringLiteral("Select Code From xxCODE")));
        QCOMPARE(empty.Rows(), 1);
    }

    void noRedrawKeepsColumnsAndCountsTheTitleRow()
    {
        FlexGrid fg;
        fiveColumnGrid(fg, 3);
        long rows = 0;
        QVERIFY(FGLoad_NoRedraw(home->ctx, fg, QStringLiteral("Select Code, Dscp From xxCODE Where Code <= 'A03'"), &rows));
        // The count includes the title row: three codes plus one gives 4. Unlike FGLoad, the five
        // columns stay.
        QCOMPARE(rows, 4L);
        QCOMPARE(fg.Rows(), 4);
        QCOMPARE(fg.Cols(), 5);
        QCOMPARE(fg.TextMatrix(3, 1), QStringLiteral("名3"));

        // An empty result still clears the data rows, even though the call returns false.
        QVERIFY(!FGLoad_NoRedraw(home->ctx, fg, QStringLiteral("Select Code From xxCODE Where 1 = 0"), &rows));
        QCOMPARE(fg.Rows(), 1);
    }

    void fieldTextOfValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << QString();
        // A typed but null date gives empty text like a plain null. Dates are written as
        // yyyy/MM/dd, and date-times add hh:mm:ss.
        QTest::newRow("null date") << QVariant(QMetaType::fromType<QDate>()) << QString();
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << QStringLiteral("2024/02/29");
        QTest::newRow("stamp") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(9, 8, 7))) << QStringLiteral("2024/01/02 09:08:07");
        QTest::newRow("number") << QVariant(12) << QStringLiteral("12");
        QTest::newRow("text") << QVariant(QStringLiteral("甲")) << QStringLiteral("甲");
    }

    void fieldTextOfValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(fieldText(value), text);
    }
};

QX_TEST_MAIN(TestFgLoad)
#include "tst_fgload.moc"
