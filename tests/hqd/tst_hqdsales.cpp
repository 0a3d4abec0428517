// The announcements on the real headquarters database, without sockets: a request is planned by
// the protocol and run by a runner as a worker thread of the service runs it.
#include "db/connection.h"
#include "hqd/requestrunner.h"
#include "hqdrig.h"
#include "hqlink/tksync.h"
#include "testmain.h"

#include <QTest>

namespace {

const QString kReader = QStringLiteral("qxhq_reader");

// A protocol past its greeting; SELECT allowed from 127.0.0.1 when `select`.
struct Desk {
    explicit Desk(HqdRig& rig)
        : runner(rig.config)
        , protocol(rig.config.access, rig.config.select, QHostAddress::LocalHost)
    {
        protocol.take(framecodec::encodeRequest(kHqHeader, QStringLiteral("TCPCNT"), HqdRig::kCode).chopped(1),
                      QDate::currentDate());
    }
    HqOutcome send(const QString& command, const QString& data)
    {
        const RequestPlan plan =
            protocol.take(framecodec::encodeRequest(kHqHeader, command, data).chopped(1), QDate::currentDate());
        return runner.run(plan);
    }
    HqOutcome add(const TKHRecord& sale) { return add(sale, HqdRig::shown(sale)); }
    HqOutcome add(const TKHRecord& sale, const ShownDates& shown)
    {
        return send(QStringLiteral("TK_ADD"), tkAddData(sale, shown));
    }
    RequestRunner runner;
    SessionProtocol protocol;
};

// The account of SELECT: it may read every table of ZHQ and change none.
bool makeReader(HqdRig& rig)
{
    AppContext admin;
    QSqlDatabase db;
    const QString cnt = QStringLiteral("Provider=PostgreSQL;Server=127.0.0.1;Port=%1;Database=ZHQ;User ID=%2;")
                            .arg(pgserver::port())
                            .arg(qEnvironmentVariable("QX_TEST_PG_USER", QStringLiteral("postgres")));
    if (!ConnectADO(admin, cnt, db))
        return false;
    Failure failure;
    const bool made = sqlexec::exec(db,
                                    QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                                   "CREATE ROLE %1 LOGIN PASSWORD 'reader'; END IF; END $$")
                                        .arg(kReader),
                                    failure)
        && sqlexec::exec(db, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO ") + kReader, failure);
    closeConnection(db);
    rig.config.select.readerConfigured = made;
    rig.config.select.allowed.subnets << QHostAddress::parseSubnet(QStringLiteral("127.0.0.1/32"));
    rig.config.reader = rig.config.database;
    rig.config.reader.user = kReader;
    rig.config.reader.password = QStringLiteral("reader");
    return made;
}

}  // namespace

class TestHqdSales : public QObject {
    Q_OBJECT
private slots:
    // The sale becomes its TK_H row and one TK_I row per ticket, numbered with headquarters'
    // tail length; sent again it is answered "00" and stored once.
    void addAndSendAgain()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        QVERIFY(rig.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('TKSeqLens', '3')")));
        QVERIFY(
            rig.exec(QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE) VALUES ('C2', 'GA', 'AB12001', 'AB12999')")));
        Desk desk(rig);
        TKHRecord sale = HqdRig::sale(QStringLiteral("202612-001"), QStringLiteral("AB12098"), QStringLiteral("AB12102"), 5);
        sale.CSNO = QStringLiteral("C2");
        // Dates as a screen in the ROC style shows them.
        const ShownDates shown{QStringLiteral("115/12/13"), QStringLiteral("116/12/31")};
        const HqOutcome first = desk.add(sale, shown);
        QVERIFY2(first.ok(), qPrintable(first.text + first.detail));
        QCOMPARE(first.count, 5);
        QCOMPARE(first.store, QStringLiteral("S001"));
        const HqOutcome again = desk.add(sale, shown);
        QVERIFY2(again.ok(), qPrintable(again.text));
        QCOMPARE(again.text, QStringLiteral("總部已有此筆票券銷售記錄,未重複儲存"));
        QCOMPARE(rig.sales(), 1);
        QCOMPARE(
            rig.count(QStringLiteral("Select count(*) From TK_H Where TKDateS = '2026-12-13' and TKAmt = 2500 and CSNO = 'C2'")),
            1);
        QSqlQuery q;
        Failure failure;
        QVERIFY(sqlexec::run(rig.db.db(),
                             QStringLiteral("Select string_agg(TKNo, ' ' Order By TKNo) From TK_I Where TKBatch = '202612-001' "
                                            "and StoreID = 'S001' and TKDateU Is Null and TKDateE = '2027-12-31'"),
                             q, failure));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("AB12098 AB12099 AB12100 AB12101 AB12102"));
    }

    // Refused: the reply says why, and headquarters holds exactly what it held before.
    void refusals_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("text");
        const QString no = QStringLiteral("總部拒收: ");
        QTest::newRow("tickets of another store's sale")
            << "A00005"
            << "A00006" << 2 << "202612-009" << no + "此批票券已售出 (售出店別 S002, 批次號 202612-001)";
        QTest::newRow("same sale number, other range")
            << "A00101"
            << "A00102" << 2 << "202612-005" << no + "總部已有此店批次號202612-005的另一筆銷售記錄 (GA A00201-A00202)";
        QTest::newRow("no issue batch") << "B00001"
                                        << "B00002" << 2 << "202612-009" << no + "找不到票券發行資料";
        QTest::newRow("two issue batches") << "A09998"
                                           << "A10001" << 4 << "202612-009" << no + "找到2筆票券發行資料，請分開售出";
        QTest::newRow("count the store made differs") << "A00301"
                                                      << "A00310" << 9 << "202612-009" << no + "張數9與總部依票號計算的10張不符";
    }
    void refusals()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, count);
        QFETCH(QString, batch);
        QFETCH(QString, text);
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        QVERIFY(
            rig.exec(QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE) VALUES ('C3', 'GA', 'A10000', 'A19999')")));
        Desk desk(rig);
        QVERIFY(desk.add(HqdRig::sale(QStringLiteral("202612-001"), QStringLiteral("A00001"), QStringLiteral("A00010"), 10,
                                      QStringLiteral("S002")))
                    .ok());
        QVERIFY(desk.add(HqdRig::sale(QStringLiteral("202612-005"), QStringLiteral("A00201"), QStringLiteral("A00202"), 2)).ok());
        TKHRecord sale = HqdRig::sale(batch, first, last, count);
        sale.CSNO.clear();
        const HqOutcome refused = desk.add(sale);
        QCOMPARE(refused.status, QStringLiteral("01"));
        QCOMPARE(refused.text, text);
        QCOMPARE(rig.sales(), 2);
        QCOMPARE(rig.tickets(), 12);
    }

    // A deletion takes the sale of that store and its tickets, and nothing of another store's sale
    // of the same number; a sale headquarters does not hold is no failure.
    void deletion()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        Desk desk(rig);
        QVERIFY(
            desk.add(HqdRig::sale(QStringLiteral("202612-001"), QStringLiteral("A00001"), QStringLiteral("A00010"), 10)).ok());
        QVERIFY(desk.add(HqdRig::sale(QStringLiteral("202612-001"), QStringLiteral("A00011"), QStringLiteral("A00012"), 2,
                                      QStringLiteral("S002")))
                    .ok());
        const HqOutcome deleted = desk.send(QStringLiteral("TK_DEL"), QStringLiteral("202612-001,S001"));
        QVERIFY(deleted.ok());
        QCOMPARE(deleted.text, QStringLiteral("總部已刪除票券銷售記錄: 10張"));
        QCOMPARE(rig.sales(), 1);
        QCOMPARE(rig.tickets(), 2);
        const HqOutcome again = desk.send(QStringLiteral("TK_DEL"), QStringLiteral("202612-001,S001"));
        QVERIFY(again.ok());
        QCOMPARE(again.text, QStringLiteral("總部沒有此筆票券銷售記錄,不需刪除"));
        QCOMPARE(rig.count(QStringLiteral("Select count(*) From TK_I Where StoreID = 'S002'")), 2);
    }

    // Corrections and cancellations reach headquarters: each applied once however often it is sent, and the tickets
    // they free are free at headquarters as in the store.
    void correctionsAndCancellations()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        Desk desk(rig);
        const TKHRecord sale = HqdRig::sale(QStringLiteral("202612-001"), QStringLiteral("A00001"), QStringLiteral("A00010"), 10);
        QVERIFY(desk.add(sale).ok());
        const auto held = [&rig](const QString& batchAndStore) {
            return rig.count(QStringLiteral("Select count(*) From TK_I Where TKBatch || ',' || StoreID = '") + batchAndStore
                             + QLatin1Char('\''));
        };

        // A cancellation of 3 tickets, sent twice: the rows go once, the count and amount are the store's.
        const QString cancel = tkCanData(sale.TKBatch, sale.StoreID, TicketNo(QStringLiteral("A00008")),
                                         TicketNo(QStringLiteral("A00010")), 7, *Money::fromNumber(3500));
        for (int round = 0; round < 2; ++round) {
            const HqOutcome cancelled = desk.send(QStringLiteral("TK_CAN"), cancel);
            QVERIFY2(cancelled.ok(), qPrintable(cancelled.text));
        }
        QCOMPARE(held(QStringLiteral("202612-001,S001")), 7);
        QCOMPARE(rig.count(QStringLiteral("Select count(*) From TK_H Where TKCount = 7 and TKAmt = 3500")), 1);
        // The store resells the cancelled tickets: headquarters takes them.
        const HqOutcome resold =
            desk.add(HqdRig::sale(QStringLiteral("202612-002"), QStringLiteral("A00008"), QStringLiteral("A00010"), 3));
        QVERIFY2(resold.ok(), qPrintable(resold.text));

        // A correction that marks the sale "X" and moves it to S002, sent twice.
        TKHRecord moved = sale;
        moved.TKCount = 7;
        moved.TKAmt = *Money::fromNumber(3500);
        moved.StoreID = QStringLiteral("S002");
        moved.Remark = QStringLiteral("X");
        moved.TEL1 = QStringLiteral("02-2345");
        const QString correction = tkUpdData(sale.TKBatch, sale.StoreID, moved, HqdRig::shown(moved));
        for (int round = 0; round < 2; ++round) {
            const HqOutcome corrected = desk.send(QStringLiteral("TK_UPD"), correction);
            QVERIFY2(corrected.ok(), qPrintable(corrected.text));
        }
        QCOMPARE(held(QStringLiteral("202612-001,S001")), 0);
        QCOMPARE(held(QStringLiteral("202612-001,S002")), 7);
        QCOMPARE(rig.count(QStringLiteral("Select count(*) From TK_H Where StoreID = 'S002' and TEL1 = '02-2345' and "
                                          "Remark = 'X' and TKCount = 7")),
                 1);
        // Marked "X", its tickets are free: another sale of them is taken, and the "X" cannot come off again.
        QVERIFY(desk.add(HqdRig::sale(QStringLiteral("202612-003"), QStringLiteral("A00001"), QStringLiteral("A00002"), 2)).ok());
        TKHRecord again = moved;
        again.Remark.clear();
        const HqOutcome refused =
            desk.send(QStringLiteral("TK_UPD"), tkUpdData(moved.TKBatch, moved.StoreID, again, HqdRig::shown(again)));
        QCOMPARE(refused.status, QStringLiteral("01"));
        QCOMPARE(refused.text, QStringLiteral("總部拒收: 此批票券已售出"));

        // A correction or cancellation of a sale headquarters does not hold is refused, not applied elsewhere; so is
        // a move onto the number of a sale the target store has.
        QVERIFY(desk.add(HqdRig::sale(QStringLiteral("202612-004"), QStringLiteral("A00020"), QStringLiteral("A00021"), 2,
                                      QStringLiteral("S003")))
                    .ok());
        TKHRecord onto = HqdRig::sale(QStringLiteral("202612-004"), QStringLiteral("A00030"), QStringLiteral("A00031"), 2);
        QVERIFY(desk.add(onto).ok());
        const int tickets = rig.tickets();
        onto.StoreID = QStringLiteral("S003");
        const QString none = QStringLiteral("總部拒收: 總部沒有店別S009批次號202612-001的銷售記錄");
        TKHRecord atS009 = sale;
        atS009.StoreID = QStringLiteral("S009");
        const struct {
            QString command, data, text;
        } refusals[] = {
            {QStringLiteral("TK_UPD"), tkUpdData(QStringLiteral("202612-004"), QStringLiteral("S001"), onto, HqdRig::shown(onto)),
             QStringLiteral("總部拒收: 總部已有店別S003批次號202612-004的另一筆銷售記錄")},
            {QStringLiteral("TK_UPD"), tkUpdData(sale.TKBatch, QStringLiteral("S009"), atS009, HqdRig::shown(atS009)), none},
            {QStringLiteral("TK_CAN"), tkCanData(sale.TKBatch, QStringLiteral("S009"), sale.TKNoB, sale.TKNoB, 0, Money()), none},
        };
        for (const auto& r : refusals) {
            const HqOutcome outcome = desk.send(r.command, r.data);
            QCOMPARE(outcome.status, QStringLiteral("01"));
            QCOMPARE(outcome.text, r.text);
        }
        QCOMPARE(rig.tickets(), tickets);

        // A sale headquarters never held, moved to the sending store by a correction, is taken in as it stands.
        TKHRecord taken = HqdRig::sale(QStringLiteral("202612-005"), QStringLiteral("A00040"), QStringLiteral("A00041"), 2);
        const HqOutcome takenIn =
            desk.send(QStringLiteral("TK_UPD"), tkUpdData(taken.TKBatch, QStringLiteral("S007"), taken, HqdRig::shown(taken)));
        QVERIFY2(takenIn.ok(), qPrintable(takenIn.text));
        QCOMPARE(held(QStringLiteral("202612-005,S001")), 2);
    }

    // With SELECT allowed it reads, one statement in a read-only transaction under an account that
    // can only read; nothing it asks for can change data or hold a lock the writers need.
    void readOnlySelect()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        QVERIFY(makeReader(rig));
        Desk desk(rig);
        QVERIFY(desk.add(HqdRig::sale(QStringLiteral("202612-001"), QStringLiteral("A00001"), QStringLiteral("A00002"), 2)).ok());
        const HqOutcome rows =
            desk.send(QStringLiteral("SELECT"), QStringLiteral("select TKNo, StoreID from TK_I order by TKNo"));
        QVERIFY2(rows.ok(), qPrintable(rows.text));
        QCOMPARE(rows.text, QStringLiteral("tkno\tstoreid;A00001\tS001;A00002\tS001"));
        QCOMPARE(rows.count, 2);
        for (const char* sql : {"delete from TK_I", "select 1; delete from TK_I", "select * from TK_H for update",
                                "with d as (delete from TK_I returning 1) select count(*) from d"}) {
            const HqOutcome refused = desk.send(QStringLiteral("SELECT"), QString::fromLatin1(sql));
            QVERIFY2(refused.status == QStringLiteral("01"), sql);
            QVERIFY(refused.text.startsWith(QStringLiteral("查詢失敗: ")));
        }
        QCOMPARE(rig.tickets(), 2);
        // A session lock taken by the query is gone with it: the next sale of the type is not held up.
        QVERIFY(desk.send(QStringLiteral("SELECT"), QStringLiteral("select pg_advisory_lock(305, hashtext('TK sale GA'))")).ok());
        QVERIFY(desk.add(HqdRig::sale(QStringLiteral("202612-002"), QStringLiteral("A00003"), QStringLiteral("A00003"), 1)).ok());
    }

    // An account that could write is never used for SELECT.
    void writableReaderRefused()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        rig.config.select.readerConfigured = true;
        rig.config.select.allowed.subnets << QHostAddress::parseSubnet(QStringLiteral("127.0.0.1/32"));
        rig.config.reader = rig.config.database;
        Desk desk(rig);
        const HqOutcome refused = desk.send(QStringLiteral("SELECT"), QStringLiteral("select 1"));
        QCOMPARE(refused.status, QStringLiteral("02"));
        QCOMPARE(refused.text, QStringLiteral("不支援此指令"));
    }

    // The database gone: a failure status, nothing half written, and the next request after the
    // server is back is served on a new connection.
    void databaseUnreachable()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        rig.config.database.password = QStringLiteral("wrong");
        Desk desk(rig);
        const HqOutcome failed =
            desk.add(HqdRig::sale(QStringLiteral("202612-001"), QStringLiteral("A00001"), QStringLiteral("A00002"), 2));
        QCOMPARE(failed.status, QStringLiteral("09"));
        QVERIFY(!failed.detail.contains(QStringLiteral("wrong")));
        QCOMPARE(rig.sales(), 0);
    }
};

QX_TEST_MAIN(TestHqdSales)
#include "tst_hqdsales.moc"
