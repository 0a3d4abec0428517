/*
 * Exercises AddTK2Host and DeleteTK2Host against the rig's headquarters service, which records
 * each command and request frame it receives and answers with success, failure or silence as a
 * test sets it. Each test builds a rig, sets the answer, makes one call and then checks four
 * things: what the clerk was told (rig.told), the rows written to xxAPLOG in the main database,
 * the status line, and the frame that went out. Most tests also check that the socket ends
 * unconnected. SyncRig stores one local TK_H sale first, so the failure and delete cases can prove
 * that the local sale outlives whatever headquarters did. One refusal case repeats the check on a
 * PostgreSQL main database.
 */
#include "values/big5.h"
#include "db/sqlexec.h"
#include "hqlink/tksync.h"
#include "linkrig.h"
#include "samplesale.h"
#include "testmain.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {

// The headquarters address passed whenever a test expects the rig's service to be reached; with
// ServicePort set to closedPort, the same address produces the connection failure instead.
const QString kLocal = QStringLiteral("127.0.0.1");
// Title expected on every message and reply that sures collects.
const QString kTitle = QStringLiteral("訊息視窗");
// Text expected when an empty headquarters address is passed; no connection is tried and nothing
// is logged in that case.
const QString kNoHostIP = QStringLiteral("未設定總部系統主機的IP(分店資料傳送作業)");
// Text expected, and logged with the sale's number as a suffix, when nothing listens on the
// service port.
const QString kCannotConnect = QStringLiteral("無法連線到總部系統主機");

// The application-log rows: action | text | remark.
QStringList apLogRows(AppContext& ctx)
{
    QStringList rows;
    QSqlQuery q(ctx.gConn);
    Failure failure;
    // Ordered by RNo so rows compare in the order they were written. A failed query returns one
    // "query failed" row rather than an empty list, so tests expecting no rows cannot pass on a
    // broken query.
    if (!sqlexec::run(ctx.gConn, QStringLiteral("SELECT ProgID, ActionID, LogMsg, Remark FROM xxAPLOG ORDER BY RNo"), q, failure))
        return {QStringLiteral("query failed: ") + failure.description};
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString()
                + QLatin1Char('|') + q.value(3).toString();
    return rows;
}

// Messages and replies told, as "title|text|Y" for a reply to acknowledge and "title|text|N" for a message.
QStringList sures(const ToldLog& told)
{
    QStringList shown;
    // Only Message and Reply notices count here; status lines are checked on their own through
    // statusLine() and said().
    for (const LinkNotice& n : told.notices)
        if (n.kind == LinkNotice::Kind::Message || n.kind == LinkNotice::Kind::Reply)
            shown << n.title + QLatin1Char('|') + n.text + QLatin1Char('|')
                    + (n.kind == LinkNotice::Kind::Reply ? QLatin1Char('Y') : QLatin1Char('N'));
    return shown;
}

// A rig whose main database is an SQLite file holding one committed sale.
struct SyncRig : LinkRig {
    // The store and user are set before the database opens; opened stays false if either the open
    // or the insert fails, and every test verifies it first.
    SyncRig()
    {
        home.ctx.gStoreID = QStringLiteral("S001");
        home.ctx.gUserID = QStringLiteral("clerk");
        opened = home.openSqliteMain() && saleStored();
    }
    bool saleStored()
    {
        Failure failure;
        // Batch TK1 of store S001 is the sale the delete rows name, so localSales can show that
        // the local row stays after both add and delete at headquarters.
        return sqlexec::exec(home.ctx.gConn, QStringLiteral("INSERT INTO TK_H (TKBatch, StoreID) VALUES ('TK1', 'S001')"),
                             failure);
    }
    int localSales()
    {
        QSqlQuery q(home.ctx.gConn);
        Failure failure;
        // Returns -1 when the query fails or yields no row, so a broken count can never pass as
        // the expected 1.
        return sqlexec::run(home.ctx.gConn, QStringLiteral("SELECT COUNT(*) FROM TK_H"), q, failure) && q.next()
            ? q.value(0).toInt()
            : -1;
    }
    bool opened = false;
};

}  // namespace

// Each slot builds its own rig, so no service answer, log row or socket state carries over between
// rows.
class TestTkSync : public QObject {
    Q_OBJECT
private slots:
    // The clerk sees the service's reply; the wire carries exactly the golden request.
    void addAccepted()
    {
        SyncRig rig;
        QVERIFY(rig.opened);
        rig.service.replyText = QStringLiteral("總部已新增票券");
        // With the default answer, the service accepts and replies with replyText.
        AddTK2Host(rig.link, kLocal, HqLink::kHeader, sampleSale(), sampleShownDates());
        QCOMPARE(sures(rig.told), QStringList{kTitle + QStringLiteral("|總部已新增票券|Y")});
        // The connection check goes first, so requests[1] is the TK_ADD frame itself.
        QCOMPARE(rig.service.commands(), (QStringList{QStringLiteral("TCPCNT"), QStringLiteral("TK_ADD")}));
        // goldenRequest carries a trailing 0x03 byte that the recorded request lacks, so the byte
        // is appended before comparing.
        QCOMPARE(rig.service.requests[1] + '\x03', goldenRequest());
        // An accepted add writes no application-log row.
        QVERIFY(apLogRows(rig.home.ctx).isEmpty());
        QCOMPARE(rig.socket.state(), QAbstractSocket::UnconnectedState);
    }

    // A refusal or silence: application-log row with the service's text, status line, and the
    // local sale still there.
    void addNotAnswered_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("replyText");
        QTest::addColumn<QStringList>("boxes");
        // A refusal shows the service's text in a box; silence shows no box and leaves the reply
        // text empty.
        QTest::newRow("refused") << int(HqService::Answer::Failure) << "批次號重複" << QStringList{QStringLiteral("批次號重複")};
        QTest::newRow("silent") << int(HqService::Answer::Silence) << "" << QStringList{};
    }
    void addNotAnswered()
    {
        QFETCH(int, answer);
        QFETCH(QString, replyText);
        SyncRig rig;
        QVERIFY(rig.opened);
        // The answer travels through the data table as int and is cast back to the enum here.
        rig.service.answer = static_cast<HqService::Answer>(answer);
        rig.service.replyText = replyText;
        AddTK2Host(rig.link, kLocal, HqLink::kHeader, sampleSale(), sampleShownDates());
        QTEST(rig.told.boxes(), "boxes");
        // The remark column carries the service's text; for silence it is empty, so the expected
        // row ends with '|'.
        QCOMPARE(apLogRows(rig.home.ctx), QStringList{QStringLiteral("QM305|新增票券|新增總公司票券銷售記錄失敗|") + replyText});
        // Both failures set the status line, which the not-sent cases never do.
        QCOMPARE(rig.told.statusLine(), QStringLiteral("新增總公司票券銷售記錄失敗"));
        QVERIFY(sures(rig.told).isEmpty());
        // The local sale is not removed when headquarters fails to take it.
        QCOMPARE(rig.localSales(), 1);
        QCOMPARE(rig.socket.state(), QAbstractSocket::UnconnectedState);
    }

    // The refusal on PostgreSQL: the log row with Chinese text and remark lands there as well.
    void addRefusedOnPostgres()
    {
        PgTestDb pg;
        QX_REQUIRE_PG(pg);
        // A plain LinkRig with no local sale inserted; the main database is the PostgreSQL one
        // that pg opens.
        LinkRig rig;
        QVERIFY(pg.openMain(rig.home.ctx));
        rig.service.answer = HqService::Answer::Failure;
        // The single quotes in the reply must reach the Remark column unchanged.
        rig.service.replyText = QStringLiteral("批次號'重複'");
        AddTK2Host(rig.link, kLocal, HqLink::kHeader, sampleSale(), sampleShownDates());
        QCOMPARE(apLogRows(rig.home.ctx), QStringList{QStringLiteral("QM305|新增票券|新增總公司票券銷售記錄失敗|批次號'重複'")});
    }

    void addNotSent_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("logRows");
        // An empty address shows kNoHostIP and logs nothing.
        QTest::newRow("no service address") << "" << kNoHostIP << QStringList{};
        // The office finds the sale headquarters did not hear of in the application log.
        QTest::newRow("service down") << "127.0.0.1" << kCannotConnect
                                      << QStringList{QStringLiteral("QM305|新增票券|新增總公司票券銷售記錄失敗|") + kCannotConnect
                                                     + QStringLiteral(":TK202612000001")};
    }
    void addNotSent()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        SyncRig rig;
        QVERIFY(rig.opened);
        // Every row gets the closed port; the empty-address row never connects, so the port only
        // matters to the service-down row.
        rig.link.ServicePort = LinkRig::closedPort();
        AddTK2Host(rig.link, address, HqLink::kHeader, sampleSale(), sampleShownDates());
        // Exactly one plain message ("N") and no reply.
        QCOMPARE(sures(rig.told), QStringList{kTitle + QLatin1Char('|') + message + QStringLiteral("|N")});
        QTEST(apLogRows(rig.home.ctx), "logRows");
        // Neither case sets a status line, unlike a refusal or silence.
        QVERIFY(rig.told.said(LinkNotice::Kind::StatusLine).isEmpty());
        QCOMPARE(rig.localSales(), 1);
    }

    // A refusal of megabytes is cut to what a box and a log row can hold; the cut is logged.
    void hugeRefusalIsCut()
    {
        SyncRig rig;
        QVERIFY(rig.opened);
        rig.service.answer = HqService::Answer::Failure;
        // One Chinese character plus 2 * 1024 * 1024 'x' makes 2097153 characters, the count the
        // log file line must name.
        rig.service.replyText = QStringLiteral("總") + QString(2 * 1024 * 1024, QLatin1Char('x'));
        AddTK2Host(rig.link, kLocal, HqLink::kHeader, sampleSale(), sampleShownDates());
        // The box and the log row both receive the first kKeptReplyChars characters. The log line
        // expects 4000, so the test also pins that constant to 4000.
        const QString kept = rig.service.replyText.left(HqLink::kKeptReplyChars);
        QCOMPARE(rig.told.boxes(), QStringList{kept});
        QCOMPARE(apLogRows(rig.home.ctx), QStringList{QStringLiteral("QM305|新增票券|新增總公司票券銷售記錄失敗|") + kept});
        // The log file is read whole and decoded from Big5 before searching for the cut notice.
        QFile log(rig.home.ctx.gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(big5::decode(log.readAll()).contains(QStringLiteral("總部回覆過長(TK_ADD): 共 2097153 字, 只保留前 4000 字")));
    }

    // Characters Big5 cannot carry travel as "?"; the clerk learns which on the status line.
    void unencodableCharactersAreTold()
    {
        SyncRig rig;
        QVERIFY(rig.opened);
        TKHRecord sale = sampleSale();
        // The extension character occurs twice and has no Big5 code.
        sale.TKCust = QStringLiteral("王𠀀明𠀀");
        AddTK2Host(rig.link, kLocal, HqLink::kHeader, sale, sampleShownDates());
        // requests.value(1) yields an empty array when fewer than two requests arrived, so the
        // check fails instead of indexing out of range.
        QVERIFY(rig.service.requests.value(1).contains(big5::encode(QStringLiteral(",王?明?,"))));
        // The status line names the unencodable character once, although it occurs twice in the
        // name.
        QCOMPARE(rig.told.statusLine(), QStringLiteral("總部無法接收的字元以「?」傳送: 𠀀"));
    }

    // Deleting a sale at headquarters: what is shown, logged and sent, and the result.
    void deleteSale_data()
    {
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("address");  // "up": the service, "down": nothing listening
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("shown");  // sure dialogs, title|text|confirmation
        QTest::addColumn<QStringList>("logRows");
        QTest::addColumn<QString>("statusLine");
        // Compared with requests.value(1), which is empty when no TK_DEL frame was sent.
        QTest::addColumn<QByteArray>("request");  // the TK_DEL frame, empty when none went out
        using A = HqService::Answer;
        const int ok = int(A::Success);
        const QString failed = QStringLiteral("刪除總公司票券銷售記錄失敗");
        // Without a store id the call returns false, shows a message with an empty title, and
        // sends and logs nothing.
        QTest::newRow("no store id") << ""
                                     << "TK1"
                                     << "up" << ok << false
                                     << QStringList{QStringLiteral("|沒有票券售出店別,無法刪除總公司的票券|N")} << QStringList{}
                                     << "" << QByteArray();
        QTest::newRow("no sale number") << "S001"
                                        << ""
                                        << "up" << ok << false
                                        << QStringList{QStringLiteral("|沒有票券批次號,無法刪除總公司的票券|N")} << QStringList{}
                                        << "" << QByteArray();
        // The frame carries batch then store after the header; the service's reply text is shown
        // as a reply to acknowledge.
        QTest::newRow("own sale, accepted") << "S001"
                                            << "TK1"
                                            << "up" << ok << true << QStringList{kTitle + QStringLiteral("|OK|Y")}
                                            << QStringList{} << "" << QByteArray("ZHQ TK_DEL00TK1,S001");
        // A refusal still returns true; the log remark is the service's reply text and the status
        // line is set, but nothing is shown in a box.
        QTest::newRow("own sale, refused") << "S001"
                                           << "TK1"
                                           << "up" << int(A::Failure) << true << QStringList{}
                                           << QStringList{QStringLiteral("QM305|刪除票券|") + failed + QStringLiteral("|OK")}
                                           << failed << QByteArray("ZHQ TK_DEL00TK1,S001");
        // Silence also returns true and logs the failure with an empty remark.
        QTest::newRow("own sale, unanswered") << "S001"
                                              << "TK1"
                                              << "up" << int(A::Silence) << true << QStringList{}
                                              << QStringList{QStringLiteral("QM305|刪除票券|") + failed + QLatin1Char('|')}
                                              << failed << QByteArray("ZHQ TK_DEL00TK1,S001");
        // A sale from another store is logged first, with the requested store in the text and the
        // own store S001 as remark, and is then sent naming S002.
        QTest::newRow("another store's sale is logged, then sent")
            << "S002"
            << "TK1"
            << "up" << ok << true << QStringList{kTitle + QStringLiteral("|OK|Y")}
            << QStringList{QStringLiteral("QM305|刪除票券|刪除非本店售出的票券記錄:售出店別:S002|S001")} << ""
            << QByteArray("ZHQ TK_DEL00TK1,S002");
        // An empty address returns false with the kNoHostIP message, logs nothing and sends
        // nothing.
        QTest::newRow("no service address") << "S001"
                                            << "TK1"
                                            << "" << ok << false
                                            << QStringList{kTitle + QLatin1Char('|') + kNoHostIP + QStringLiteral("|N")}
                                            << QStringList{} << "" << QByteArray();
        // Headquarters that cannot be reached leaves the row a refusal leaves, naming the sale.
        QTest::newRow("service down") << "S001"
                                      << "TK1"
                                      << "down" << ok << false
                                      << QStringList{kTitle + QLatin1Char('|') + kCannotConnect + QStringLiteral("|N")}
                                      << QStringList{QStringLiteral("QM305|刪除票券|") + failed + QLatin1Char('|')
                                                     + kCannotConnect + QStringLiteral(":TK1")}
                                      << "" << QByteArray();
    }
    void deleteSale()
    {
        QFETCH(QString, storeId);
        QFETCH(QString, batch);
        QFETCH(QString, address);
        QFETCH(int, answer);
        QFETCH(QByteArray, request);
        SyncRig rig;
        QVERIFY(rig.opened);
        rig.service.answer = static_cast<HqService::Answer>(answer);
        // Only "down" changes the port; "up" and "" keep the service's port.
        if (address == QStringLiteral("down"))
            rig.link.ServicePort = LinkRig::closedPort();
        // Any non-empty address becomes kLocal, so "up" and "down" differ only in the port.
        const QString hqIP = address.isEmpty() ? QString() : kLocal;
        QTEST(DeleteTK2Host(rig.link, hqIP, HqLink::kHeader, storeId, batch), "result");
        QTEST(sures(rig.told), "shown");
        QTEST(apLogRows(rig.home.ctx), "logRows");
        QTEST(rig.told.statusLine(), "statusLine");
        QCOMPARE(rig.service.requests.value(1), request);
        // No delete outcome touches the local sale.
        QCOMPARE(rig.localSales(), 1);
        QCOMPARE(rig.socket.state(), QAbstractSocket::UnconnectedState);
    }
};

// QX_TEST_MAIN supplies main() for the test class.
QX_TEST_MAIN(TestTkSync)
#include "tst_tksync.moc"
