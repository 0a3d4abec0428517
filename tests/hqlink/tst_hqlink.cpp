/*
 * Exercises the headquarters link functions (connecting, sending a command, and the select and
 * update helpers built on it) against a service double that a fresh LinkRig starts for each test.
 * Each test connects first, because connecting sends the greeting. Commands only go over a
 * connected link. Each test then checks the function's result and the link's reply fields
 * (ReplyText, ReplyStatus, ReplyCmd, TCPConnected). It also checks the requests the double
 * recorded, the notices and boxes captured in rig.told, and what was written to the Big5 error and
 * log files.
 */
#include "hqlink/bassocket.h"
#include "linkrig.h"
#include "testfiles.h"
#include "testmain.h"

#include <QTcpServer>
#include <QTest>

namespace {

// The address the rig's service double is reached at; every successful connect below uses it.
const QString kLocal = QStringLiteral("127.0.0.1");

}  // namespace

// Each slot builds its own LinkRig, so no socket, reply buffer or recorded request carries over
// between tests or data rows.
class TestHqLink : public QObject {
    Q_OBJECT
private slots:
    // The reply limit is TCPWaitSecs (1 s here): an answer inside it counts, one after it is
    // silence, although it arrives all the same.
    void replyLimit_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("answered");
        // 300 ms falls inside the one-second limit and 3000 ms falls well past it.
        QTest::newRow("inside the limit") << 300 << true;
        QTest::newRow("after the limit") << 3000 << false;
    }
    void replyLimit()
    {
        QFETCH(int, delayMs);
        LinkRig rig;
        rig.service.replyDelayMs = delayMs;
        QVERIFY(basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        QString reply;
        // QTEST compares the send's return value with the row's "answered" column.
        QTEST(basSOCKET_SEND_TCPCMD(rig.link, HqLink::kHeader, QStringLiteral("TK_ADD"), QString(), reply), "answered");
        // Even when the send gave up, settle() waits until the late answer lands, and ReplyText
        // still ends up "OK".
        QVERIFY(rig.settle());
        QCOMPARE(rig.link.ReplyText, QStringLiteral("OK"));
    }

    void greetingAccepted()
    {
        LinkRig rig;
        QVERIFY(rig.listening);
        QVERIFY(basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        QVERIFY(rig.link.TCPConnected);
        QCOMPARE(rig.modeLabel, QStringLiteral("已連線總部"));
        QCOMPARE(rig.link.GreetingText, QStringLiteral("歡迎"));
        // The greeting is the only request: header "ZHQ ", command TCPCNT, "00", then the access
        // code.
        QCOMPARE(rig.service.requests, QList<QByteArray>{"ZHQ TCPCNT001234"});
        QVERIFY(rig.told.boxes().isEmpty());
    }

    void greetingRefused()
    {
        // The rig is built with a code the service does not accept. It answers the greeting with
        // status "99" and a refusal text, which is shown exactly once as a Refusal notice.
        LinkRig rig(QStringLiteral("9999"));
        QVERIFY(!basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        QVERIFY(!rig.link.TCPConnected);
        QCOMPARE(rig.link.ReplyStatus, QStringLiteral("99"));
        QCOMPARE(rig.told.said(LinkNotice::Kind::Refusal), QStringList{QStringLiteral("存取碼錯誤")});
        QCOMPARE(rig.told.boxes().size(), 1);
        QVERIFY(rig.modeLabel.isEmpty());
    }

    // Without an access code for this installation nothing is tried, and the code never
    // shows in the error file.
    void noAccessCodeNoConnection()
    {
        LinkRig rig;
        // The code is cleared after the rig is built, so only the connect call sees it missing.
        hqsecrets::setAccessCode(QString());
        QVERIFY(!basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        // A connection started would have left the socket looking up or connecting.
        QCOMPARE(rig.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(rig.service.connections, 0);
        // The error file is read as Big5, and the entry names the failing function in parentheses.
        QVERIFY(readBig5(rig.home.ctx.gErrFile).contains(QStringLiteral("(basSOCKET_Connect_TCPSrv)")));
        QVERIFY(rig.told.notices.isEmpty());
    }

    void serviceDown()
    {
        LinkRig rig;
        // Nothing accepts connections on this port, so the connect is refused at the socket level
        // rather than by the service.
        QVERIFY(!basSOCKET_Connect_TCPSrv(rig.link, kLocal, LinkRig::closedPort()));
        QVERIFY(!rig.link.TCPConnected);
        // On failure the whole log is printed, so a differently worded socket error can be seen.
        QVERIFY2(readBig5(rig.home.ctx.gLogFile).contains(QStringLiteral("=> WinsockERROR: Connection refused, (0)\r\n")),
                 qPrintable(readBig5(rig.home.ctx.gLogFile)));
        QVERIFY(rig.told.notices.isEmpty());
    }

    void silentGreeting()
    {
        LinkRig rig;
        rig.service.answerGreeting = false;
        QVERIFY(!basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        // Only the greeting reached the service, so the connect gave up waiting without sending
        // anything else.
        QCOMPARE(rig.service.commands(), QStringList{QStringLiteral("TCPCNT")});
    }

    void badPort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("zero") << "0";
        // 70000 is above the largest TCP port, 65535; each bad port yields one box titled with the
        // function name plus an error-file entry.
        QTest::newRow("too large") << "70000";
        QTest::newRow("not a number") << "abc";
    }
    void badPort()
    {
        QFETCH(QString, port);
        LinkRig rig;
        QVERIFY(!basSOCKET_Connect_TCPSrv(rig.link, kLocal, port));
        QCOMPARE(rig.told.boxes(), QStringList{QStringLiteral("basSOCKET_Connect_TCPSrv")});
        QVERIFY(readBig5(rig.home.ctx.gErrFile).contains(QStringLiteral("(basSOCKET_Connect_TCPSrv)")));
    }

    // A command against every way the service may answer it.
    void command_data()
    {
        // Each row picks a service behaviour; rawPieces is used only by Raw rows, which send those
        // exact byte chunks instead of a built reply.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("replyText");
        QTest::addColumn<QList<QByteArray>>("raw");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("reply");     // the out-argument when true
        QTest::addColumn<QString>("lastText");  // ReplyText afterwards
        QTest::addColumn<QStringList>("boxes");
        using A = HqService::Answer;
        const QString closed = QStringLiteral("遠端TCP通訊服務程式已關閉");
        QTest::newRow("success") << int(A::Success) << "OK" << QList<QByteArray>{} << true << "OK"
                                 << "OK" << QStringList{};
        QTest::newRow("failure with text") << int(A::Failure) << "查無此批次" << QList<QByteArray>{} << false << ""
                                           << "查無此批次" << QStringList{QStringLiteral("查無此批次")};
        // A failure with empty text sets no ReplyText and shows no box.
        QTest::newRow("failure without text") << int(A::Failure) << "" << QList<QByteArray>{} << false << ""
                                              << "" << QStringList{};
        QTest::newRow("silence") << int(A::Silence) << "OK" << QList<QByteArray>{} << false << ""
                                 << "" << QStringList{};
        QTest::newRow("split inside a Chinese character")
            << int(A::Split) << "總部已收到" << QList<QByteArray>{} << true << "總部已收到"
            << "總部已收到" << QStringList{};
        // Both replies arrive in one read; the command takes the first, and ReplyText stays
        // "first" after settling.
        QTest::newRow("two replies in one arrival") << int(A::Double) << "first" << QList<QByteArray>{} << true << "first"
                                                    << "first" << QStringList{};
        // The close notice carries no text of its own; the box shown is the fixed closed-service
        // message.
        QTest::newRow("close notice") << int(A::CloseNotice) << "" << QList<QByteArray>{} << false << ""
                                      << "" << QStringList{closed};
        QTest::newRow("peer closes mid-reply") << int(A::CloseMidReply) << "OK" << QList<QByteArray>{} << false << ""
                                               << "" << QStringList{};
        // Bytes without the expected header are not taken as a reply, so the send ends unanswered.
        QTest::newRow("garbage") << int(A::Raw) << "" << QList<QByteArray>{"\xFF\xFE\x01garbage\x03"} << false << ""
                                 << "" << QStringList{};
        // The reply is well-formed, but its two text bytes do not decode as Big5; the row expects
        // each to become a replacement character, and the send still succeeds.
        QTest::newRow("no Big5 in the text") << int(A::Raw) << "" << QList<QByteArray>{"ZHQ TK_ADD00000000\xFF\xFF\x03"} << true
                                             << QString(2, QChar(0xFFFD)) << QString(2, QChar(0xFFFD)) << QStringList{};
        // A success for another command answers nothing: the request is not counted as delivered.
        QTest::newRow("reply to another command")
            << int(A::Raw) << "" << QList<QByteArray>{"ZHQ TK_DEL00000000OK\x03"} << false << ""
            << "OK" << QStringList{};
        // The reply never ends with the 0x03 byte the other raw rows end with, so it is never
        // complete, even after more bytes follow.
        QTest::newRow("no terminator ever") << int(A::Raw) << "" << QList<QByteArray>{"ZHQ TK_ADD00000000OK", "more"} << false
                                            << ""
                                            << "" << QStringList{};
    }
    void command()
    {
        QFETCH(int, answer);
        QFETCH(QString, replyText);
        QFETCH(QList<QByteArray>, raw);
        LinkRig rig;
        // Setting all of these on every row is harmless, because each behaviour reads only the
        // fields it needs.
        rig.service.answer = static_cast<HqService::Answer>(answer);
        rig.service.replyText = replyText;
        rig.service.rawPieces = raw;
        // The cuts land inside 總 (bytes 18-19 of the reply) and inside 到 (bytes 26-27).
        rig.service.splitAt = {19, 27};
        QVERIFY(basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        QString reply;
        QTEST(basSOCKET_SEND_TCPCMD(rig.link, HqLink::kHeader, QStringLiteral("TK_ADD"), QStringLiteral("a,b"), reply), "result");
        QTEST(reply, "reply");
        // Whatever else the service sent has arrived; only the first reply counted.
        QVERIFY(rig.settle());
        QTEST(rig.link.ReplyText, "lastText");
        QTEST(rig.told.boxes(), "boxes");
        // Index 0 is the greeting; value(1) yields an empty array instead of asserting when no
        // command was recorded.
        QCOMPARE(rig.service.requests.value(1), QByteArray("ZHQ TK_ADD00a,b"));
    }

    // A reply cut off on one connection leaves nothing behind for the next one.
    void nextConnectionStartsClean()
    {
        LinkRig rig;
        rig.service.answer = HqService::Answer::CloseMidReply;
        QString reply;
        QVERIFY(basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        // The peer drops the connection partway through the reply, so this send fails and leaves
        // part of a reply read.
        QVERIFY(!basSOCKET_SEND_TCPCMD(rig.link, HqLink::kHeader, QStringLiteral("TK_ADD"), QString(), reply));
        rig.service.answer = HqService::Answer::Success;
        // Reconnecting must start with an empty reply buffer; leftover bytes would be parsed in
        // front of the new "OK".
        QVERIFY(basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        QVERIFY(basSOCKET_SEND_TCPCMD(rig.link, HqLink::kHeader, QStringLiteral("TK_ADD"), QString(), reply));
        QCOMPARE(reply, QStringLiteral("OK"));
        // ReplyCmd shows that the parsed reply belongs to this command, not to the cut-off one.
        QCOMPARE(rig.link.ReplyCmd, QStringLiteral("TK_ADD"));
    }

    void sendWithoutConnection()
    {
        LinkRig rig;
        QString reply;
        QVERIFY(!basSOCKET_SEND_TCPCMD(rig.link, HqLink::kHeader, QStringLiteral("TK_ADD"), QString(), reply));
        QCOMPARE(rig.told.boxes(), QStringList{QStringLiteral("basSOCKET_SEND_TCPCMD")});
        QVERIFY(readBig5(rig.home.ctx.gErrFile).contains(QStringLiteral("(basSOCKET_SEND_TCPCMD)")));
    }

    void selectField()
    {
        LinkRig rig;
        // Rows are separated by ';' and fields by tabs; the first row holds the column names.
        rig.service.replyText = QStringLiteral("名稱\t代號;甲\t1;乙\t2");
        QVERIFY(basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        QString value;
        QVERIFY(basSOCKET_SelectField(rig.link, HqLink::kHeader, QStringLiteral("select a, b from t"), value));
        // SelectField returns the first data row whole, tabs included, and skips the names row.
        QCOMPARE(value, QStringLiteral("甲\t1"));
        QCOMPARE(rig.service.requests.value(1), QByteArray("ZHQ SELECT00select a, b from t"));
        rig.service.replyText = QStringLiteral("名稱\t代號");
        // A reply with only the names row has no data, so SelectField returns false.
        QVERIFY(!basSOCKET_SelectField(rig.link, HqLink::kHeader, QStringLiteral("q"), value));
    }

    void selectData_data()
    {
        QTest::addColumn<bool>("withNames");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("with names") << true << QStringList{"名稱\t代號\t價", "甲\t1\t5", "乙\t2\t6"};
        QTest::newRow("data only") << false << QStringList{"甲\t1\t5", "乙\t2\t6"};
    }
    void selectData()
    {
        QFETCH(bool, withNames);
        LinkRig rig;
        rig.service.replyText = QStringLiteral("名稱\t代號\t價;甲\t1\t5;乙\t2\t6");
        QVERIFY(basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        int cols = 0;
        QStringList rows;
        QVERIFY(basSOCKET_SelectData(rig.link, HqLink::kHeader, QStringLiteral("q"), cols, rows, withNames));
        // Three columns are counted from the tab-separated fields, whether or not the names row is
        // kept.
        QCOMPARE(cols, 3);
        QTEST(rows, "rows");
    }

    // A silent service is a failure even though the greeting left status "00" behind.
    void updateData()
    {
        LinkRig rig;
        QVERIFY(basSOCKET_Connect_TCPSrv(rig.link, kLocal, rig.service.portText()));
        QVERIFY(basSOCKET_UpdateData(rig.link, HqLink::kHeader, QStringLiteral("UPDATE t SET a = 1"), QStringLiteral("01")));
        // UpdateData sends command SERVER, and the "01" argument takes the two characters after it
        // where the other commands carry "00".
        QCOMPARE(rig.service.requests.value(1), QByteArray("ZHQ SERVER01UPDATE t SET a = 1"));
        rig.service.answer = HqService::Answer::Silence;
        QVERIFY(!basSOCKET_UpdateData(rig.link, HqLink::kHeader, QStringLiteral("x"), QStringLiteral("01")));
        rig.service.answer = HqService::Answer::Failure;
        // An answered failure is also false, like silence.
        QVERIFY(!basSOCKET_UpdateData(rig.link, HqLink::kHeader, QStringLiteral("x"), QStringLiteral("01")));
    }
};

QX_TEST_MAIN(TestHqLink)
#include "tst_hqlink.moc"
