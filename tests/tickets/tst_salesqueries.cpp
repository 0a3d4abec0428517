/*
 * Checks the sales query builders against five fixed TK_H sales, once on SQLite and once on the
 * PostgreSQL test server. The global data row picks the database, and init opens a fresh TestHome
 * of that kind, sets the store to S01 and inserts the sales. cleanup drops both holders, so every
 * test function starts from the same five rows and sees no rows left by another test. The tests
 * build a WHERE clause with buildQueryWhere, then count and list through sales::countRows and
 * sales::listSql. They also read one sale through sales::saleSql and check the type and store pick
 * lists. The helpers exec and firstColumn run SQL on home->ctx.gConn.
 */
#include "db/dialect.h"
#include "db/sqlexec.h"
#include "tickets/queryclause.h"
#include "tickets/salesqueries.h"
#include "testhome.h"
#include "testmain.h"

#include <QSqlRecord>

// Every case runs on SQLite and on the PostgreSQL test server.
class TestSalesQueries : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    // Set only for the PostgreSQL row; left null on SQLite.
    std::unique_ptr<PgTestDb> pg;

    void exec(const QString& sql)
    {
        Failure failure;
        QVERIFY2(sqlexec::exec(home->ctx.gConn, sql, failure), qPrintable(failure.description));
    }

    // The first column of every row of `sql`.
    QStringList firstColumn(const QString& sql)
    {
        QSqlQuery query;
        Failure failure;
        // On failure the result is one marker entry rather than an empty list, so a comparison
        // with an expected empty list (as for saleSql(99999) below) still fails.
        if (!sqlexec::run(home->ctx.gConn, sql, query, failure)) {
            qWarning("%s", qPrintable(failure.description));
            return {QStringLiteral("(failed)")};
        }
        QStringList out;
        while (query.next())
            out << query.value(0).toString();
        return out;
    }

private slots:
    // Each row makes QTest run every test function once, and init reads the row's flag through
    // QFETCH_GLOBAL.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("SQLite") << false;
        QTest::newRow("PostgreSQL") << true;
    }

    // A new TestHome for every function and row, so rows one test adds to xxCODE or store never
    // reach the next.
    void init()
    {
        QFETCH_GLOBAL(bool, postgres);
        home = std::make_unique<TestHome>();
        if (!postgres) {
            QVERIFY(home->openSqliteMain());
        } else {
            QX_SKIP_WITHOUT_PG();
            pg = std::make_unique<PgTestDb>();
            QVERIFY2(pg->openMain(home->ctx), "the PostgreSQL test server did not give a database");
        }
        // The "a store sees its own sales" case relies on this store: S01 holds the sales starting
        // 00100, 00150 and 00250. The inserted sales mix types A1/A2, stores S01/S02 and issue
        // dates, and every data row below is worked out from them.
        home->ctx.gStoreID = QStringLiteral("S01");
        // Five sales of 50 tickets; ticket numbers 00100 to 00349.
        exec(QStringLiteral(
            "Insert Into TK_H (TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, StoreID, FileDate) Values "
            "('A1', '禮券', '00100', '00149', '2024-01-05', '2025-01-05', 50, 'S01', '2024-01-05 10:11:12'), "
            "('A2', '折價券', '00150', '00199', '2024-01-20', '2025-01-20', 50, 'S01', '2024-01-20 10:11:12'), "
            "('A1', '禮券', '00200', '00249', '2024-02-01', '2025-02-01', 50, 'S02', '2024-02-01 10:11:12'), "
            "('A1', '禮券', '00250', '00299', '2024-02-15', '2025-02-15', 50, 'S01', '2024-02-15 10:11:12'), "
            "('A2', '折價券', '00300', '00349', '2024-03-01', '2025-03-01', 50, 'S02', '2024-03-01 10:11:12')"));
    }

    void cleanup()
    {
        home.reset();
        pg.reset();
    }

    // With apid QM only the current store's sales are expected; with ZHQ every store's, unless the
    // store field narrows them.
    void queryListsAndCountsTheChosenSales_data()
    {
        QTest::addColumn<QString>("apid");
        QTest::addColumn<QStringList>("fields");  // type, store, date from, date to, number from, number to
        QTest::addColumn<int>("fixedLens");
        QTest::addColumn<QStringList>("firstNumbers");
        const QString store = QStringLiteral("QM");
        const QString hq = QStringLiteral("ZHQ");
        // Six empty fields, so only the apid limits the rows.
        QTest::newRow("a store sees its own sales") << store << QStringList(6) << 0 << QStringList{"00100", "00150", "00250"};
        QTest::newRow("headquarters sees every sale")
            << hq << QStringList(6) << 0 << QStringList{"00100", "00150", "00200", "00250", "00300"};
        QTest::newRow("headquarters, one store")
            << hq << QStringList{{}, "S02", {}, {}, {}, {}} << 0 << QStringList{"00200", "00300"};
        QTest::newRow("type") << hq << QStringList{"A1", {}, {}, {}, {}, {}} << 0 << QStringList{"00100", "00200", "00250"};
        // Both typed forms are read, and the sales issued exactly on 2024-01-20 and 2024-02-01 are
        // kept, so both ends are inclusive.
        QTest::newRow("issue dates, both ends included")
            << hq << QStringList{{}, {}, "2024/01/20", "20240201", {}, {}} << 0 << QStringList{"00150", "00200"};
        // 00160–00210 overlaps 00150–00199 and 00200–00249 but not 00100–00149 or 00250–00299.
        QTest::newRow("sales overlapping a number range")
            << hq << QStringList{{}, {}, {}, {}, "00160", "00210"} << 0 << QStringList{"00150", "00200"};
        // "160" becomes 00160 with five digits, and with no upper end every sale ending at or
        // after it matches: 00100–00149 ends before it and is left out.
        QTest::newRow("number padded to the fixed length")
            << hq << QStringList{{}, {}, {}, {}, "160", {}} << 5 << QStringList{"00150", "00200", "00250", "00300"};
        QTest::newRow("nothing matches") << hq << QStringList{"ZZ", {}, {}, {}, {}, {}} << 0 << QStringList{};
    }

    void queryListsAndCountsTheChosenSales()
    {
        QFETCH(QString, apid);
        QFETCH(QStringList, fields);
        QFETCH(int, fixedLens);
        QFETCH(QStringList, firstNumbers);
        home->ctx.gAPID = apid;
        QString where, error;
        QVERIFY(buildQueryWhere(home->ctx, dialectOf(home->ctx.gConn),
                                {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]}, fixedLens, where, error));
        // Starts at -1 so a countRows that never sets it cannot match an expected count of 0.
        long count = -1;
        Failure failure;
        QVERIFY2(sales::countRows(home->ctx.gConn, QStringLiteral("TK_H"), where, count, failure),
                 qPrintable(failure.description));
        QCOMPARE(count, long(firstNumbers.size()));

        QSqlQuery query;
        QVERIFY2(sqlexec::run(home->ctx.gConn, sales::listSql(where), query, failure), qPrintable(failure.description));
        const QSqlRecord columns = query.record();
        // Names are lowered because PostgreSQL folds unquoted identifiers to lower case.
        QCOMPARE(columns.count(), 23);
        QCOMPARE(columns.fieldName(0).toLower(), QStringLiteral("rno"));
        QCOMPARE(columns.fieldName(5).toLower(), QStringLiteral("tknob"));
        QCOMPARE(columns.fieldName(22).toLower(), QStringLiteral("upddate"));
        QStringList listed;
        // The strict comparison also catches a sale listed twice.
        qint64 lastRNo = 0;
        while (query.next()) {
            QVERIFY(query.value(0).toLongLong() > lastRNo);  // by record number
            lastRNo = query.value(0).toLongLong();
            listed << query.value(5).toString();
        }
        QCOMPARE(listed, firstNumbers);
    }

    // The record number is looked up first because the database assigns it. Column 5 is TKNoB and
    // column 19 the store, and a record number that none of the five sales has gives no row.
    void oneSaleIsReadBackByItsRecordNumber()
    {
        const QStringList numbers = firstColumn(QStringLiteral("Select RNo From TK_H Where TKNoB = '00200'"));
        QCOMPARE(numbers.size(), 1);
        QSqlQuery query;
        Failure failure;
        QVERIFY(sqlexec::run(home->ctx.gConn, sales::saleSql(numbers.first().toLongLong()), query, failure));
        QVERIFY(query.next());
        QCOMPARE(query.record().count(), 23);
        QCOMPARE(query.value(5).toString(), QStringLiteral("00200"));
        QCOMPARE(query.value(19).toString(), QStringLiteral("S02"));
        QVERIFY(!query.next());
        QCOMPARE(firstColumn(sales::saleSql(99999)), QStringList());
    }

    // Codes of CodeType TKType and TKType1 are expected in the pick list, while XXType is not.
    // ProgCode ' G1 ' is expected trimmed and NULL expected as an empty string.
    void ticketTypes()
    {
        exec(QStringLiteral(
            "Insert Into xxCODE (CodeType, Code, Dscp, ProgCode) Values "
            "('TKType', 'A1', '禮券', ' G1 '), ('TKType1', 'A2', '折價券', NULL), ('XXType', 'A3', '其他', 'G3')"));
        QStringList codes = firstColumn(sales::queryTypePickSql());
        // Sorted because the pick list's order is not what is checked.
        codes.sort();
        QCOMPARE(codes, QStringList({QStringLiteral("A1"), QStringLiteral("A2")}));

        // Reused across calls: after A2 it holds a type, so each lookup of an unknown code must
        // clear it. An unknown code is expected to return true with no type. The cases cover "a1",
        // which shows case matters, and a code carrying quotes and an Or clause, which must match
        // nothing.
        std::optional<sales::TicketType> type;
        Failure failure;
        QVERIFY2(sales::findType(home->ctx.gConn, QStringLiteral("A1"), type, failure), qPrintable(failure.description));
        QVERIFY(type);
        QCOMPARE(type->code, QStringLiteral("A1"));
        QCOMPARE(type->dscp, QStringLiteral("禮券"));
        QCOMPARE(type->progCode, QStringLiteral("G1"));
        QVERIFY(sales::findType(home->ctx.gConn, QStringLiteral("A2"), type, failure));
        QVERIFY(type);
        QCOMPARE(type->progCode, QString());
        for (const QString& unknown : {QStringLiteral("A3"), QStringLiteral("a1"), QStringLiteral("A1' Or '1'='1")}) {
            QVERIFY(sales::findType(home->ctx.gConn, unknown, type, failure));
            QVERIFY2(!type, qPrintable(unknown));
        }
    }

    // Expected order is by zone, then by position: S02 (1,1), S01 (1,2), S03 (2,1). Rows are
    // inserted in another order, so insertion order cannot produce it.
    void storesByZoneAndPosition()
    {
        exec(QStringLiteral(
            "Insert Into store (StoreID, zoneno, listno) Values ('S03', '2', 1), ('S01', '1', 2), ('S02', '1', 1)"));
        QCOMPARE(firstColumn(sales::storePickSql()),
                 QStringList({QStringLiteral("S02"), QStringLiteral("S01"), QStringLiteral("S03")}));
    }
};

QX_TEST_MAIN(TestSalesQueries)
#include "tst_salesqueries.moc"
