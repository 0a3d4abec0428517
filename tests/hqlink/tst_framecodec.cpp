#include "values/big5.h"
#include "protocol/framecodec.h"
#include "protocol/replyreceiver.h"
#include "hqlink/tksync.h"
#include "samplesale.h"
#include "testmain.h"

#include <QTest>

using framecodec::TcpReply;

namespace {

QByteArray big5Bytes(const char* utf8)
{
    return big5::encode(QString::fromUtf8(utf8));
}

}  // namespace

class TestFrameCodec : public QObject {
    Q_OBJECT
private slots:
    // One arrival holding one reply: the fields by character positions of the decoded text.
    void parseReply_data()
    {
        QTest::addColumn<QByteArray>("message");  // without its ETX
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << QByteArray("ZHQ TK_ADD00000000OK") << "TK_ADD"
                                 << "00" << qint64(0) << "OK";
        QTest::newRow("failure with Chinese text") << big5Bytes("ZHQ TK_ADD01000000批次號重複") << "TK_ADD"
                                                   << "01" << qint64(0) << "批次號重複";
        QTest::newRow("exactly 18: no text") << QByteArray("ZHQ TK_DEL00000123") << "TK_DEL"
                                             << "00" << qint64(123) << "";
        QTest::newRow("17: count cut short") << QByteArray("ZHQ TK_DEL0000012") << "TK_DEL"
                                             << "00" << qint64(12) << "";
        QTest::newRow("12: no count") << QByteArray("ZHQ TCPCNT00") << "TCPCNT"
                                      << "00" << qint64(0) << "";
        QTest::newRow("11: half a status") << QByteArray("ZHQ TCPCNT0") << "TCPCNT"
                                           << "0" << qint64(0) << "";
        QTest::newRow("8: half a command") << QByteArray("ZHQ TK_A") << "TK_A"
                                           << "" << qint64(0) << "";
        QTest::newRow("3: header only") << QByteArray("ZHQ") << ""
                                        << "" << qint64(0) << "";
        QTest::newRow("empty") << QByteArray() << ""
                               << "" << qint64(0) << "";
        QTest::newRow("count with blanks and letters") << QByteArray("ZHQ SELECT00  42abx") << "SELECT"
                                                       << "00" << qint64(42) << "x";
        QTest::newRow("negative count") << QByteArray("ZHQ SELECT00-00005") << "SELECT"
                                        << "00" << qint64(-5) << "";
        QTest::newRow("count not a number") << QByteArray("ZHQ SELECT00abc123") << "SELECT"
                                            << "00" << qint64(0) << "";
        QTest::newRow("command kept in its case") << QByteArray("zhq tcpcnt00000000hi") << "tcpcnt"
                                                  << "00" << qint64(0) << "hi";
        QTest::newRow("Chinese header counts characters") << big5Bytes("總部回覆TK_ADD00000007好") << "TK_ADD"
                                                          << "00" << qint64(7) << "好";
        QTest::newRow("Chinese where the status belongs") << big5Bytes("ZHQ TK_ADD成功000000") << "TK_ADD"
                                                          << "成功" << qint64(0) << "";
        QTest::newRow("no Big5 at all") << QByteArray(
            "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF")
                                        << QString(6, QChar(0xFFFD)) << QString(2, QChar(0xFFFD)) << qint64(0)
                                        << QString(2, QChar(0xFFFD));
        QTest::newRow("lead byte without trail at the end") << QByteArray("ZHQ TK_ADD00000000\xA4") << "TK_ADD"
                                                            << "00" << qint64(0) << QString(QChar(0xFFFD));
        QTest::newRow("NUL bytes") << QByteArray("ZHQ TK_ADD00\0\0\0\0\0\0t", 19) << "TK_ADD"
                                   << "00" << qint64(0) << "t";
    }
    void parseReply()
    {
        QFETCH(QByteArray, message);
        ReplyReceiver receiver;
        const auto reply = receiver.feed(message + framecodec::kETX);
        QVERIFY(reply.has_value());
        QTEST(reply->cmd, "cmd");
        QTEST(reply->status, "status");
        QTEST(reply->count, "count");
        QTEST(reply->text, "text");
        QVERIFY(receiver.RecvBuffer().isEmpty());
    }

    // Arrivals in order against the reply texts they complete ("-" for none).
    void arrivals_data()
    {
        const QByteArray chinese = big5Bytes("ZHQ TK_ADD00000000總部");
        QTest::addColumn<QList<QByteArray>>("arrivals");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QByteArray>("leftOver");
        QTest::newRow("two pieces, ETX in the second")
            << QList<QByteArray>{"ZHQ TK_ADD0000", "0000OK\x03"} << QStringList{"-", "OK"} << QByteArray();
        QTest::newRow("two replies in one arrival")
            << QList<QByteArray>{"ZHQ TK_ADD00000000OK\x03ZHQ TK_ADD00000000second\x03"} << QStringList{"OK"} << QByteArray();
        QTest::newRow("what follows the ETX does not prefix the next reply")
            << QList<QByteArray>{"ZHQ TK_ADD00000000A\x03junk", "ZHQ TK_ADD00000000B\x03"} << QStringList{"A", "B"}
            << QByteArray();
        QTest::newRow("a Big5 character split between arrivals")
            << QList<QByteArray>{chinese.left(chinese.size() - 1), chinese.right(1) + "\x03"} << QStringList{"-", "總部"}
            << QByteArray();
        QTest::newRow("ETX alone") << QList<QByteArray>{"\x03"} << QStringList{""} << QByteArray();
        QTest::newRow("ETX at the start of an arrival ends the pending reply")
            << QList<QByteArray>{"ZHQ TK_ADD00000000OK", "\x03ZHQ"} << QStringList{"-", "OK"} << QByteArray();
        QTest::newRow("never terminated") << QList<QByteArray>{"abc", "", "def"} << QStringList{"-", "-", "-"}
                                          << QByteArray("abcdef");
    }
    void arrivals()
    {
        QFETCH(QList<QByteArray>, arrivals);
        QFETCH(QStringList, texts);
        ReplyReceiver receiver;
        QStringList got;
        for (const QByteArray& arrival : arrivals) {
            const auto reply = receiver.feed(arrival);
            got << (reply ? reply->text : QStringLiteral("-"));
        }
        QCOMPARE(got, texts);
        QTEST(receiver.RecvBuffer(), "leftOver");
    }

    // Endless garbage without an ETX is not kept without bound, and the reply after it is whole.
    void overlongReplyIsDropped()
    {
        ReplyReceiver receiver;
        const QByteArray mib(1024 * 1024, 'x');
        for (qsizetype sent = 0; sent <= ReplyReceiver::kMaxReplyBytes; sent += mib.size())
            QVERIFY(!receiver.feed(mib));
        QVERIFY(receiver.RecvBuffer().size() <= ReplyReceiver::kMaxReplyBytes);
        QVERIFY(!receiver.feed("ZHQ TK_ADD00000000tail\x03"));
        const auto next = receiver.feed("ZHQ TK_ADD00000000OK\x03");
        QVERIFY(next.has_value());
        QCOMPARE(next->text, QStringLiteral("OK"));
    }

    void requestLayout_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("greeting") << "TCPCNT"
                                  << "00"
                                  << "1234" << QByteArray("ZHQ TCPCNT001234\x03");
        QTest::newRow("no data") << "TK_DEL"
                                 << "00"
                                 << "" << QByteArray("ZHQ TK_DEL00\x03");
        QTest::newRow("SERVER puts its field in place of 00")
            << "SERVER"
            << "07"
            << "UPDATE t SET a=1" << QByteArray("ZHQ SERVER07UPDATE t SET a=1\x03");
        QTest::newRow("an ETX inside the data cannot end the frame")
            << "TK_DEL"
            << "00" << QStringLiteral("A\u0003ZHQ TK_DEL00B") << QByteArray("ZHQ TK_DEL00A?ZHQ TK_DEL00B\x03");
        QTest::newRow("a character Big5 lacks") << "TK_ADD"
                                                << "00" << QStringLiteral("a\U0001F600b") << QByteArray("ZHQ TK_ADD00a?b\x03");
    }
    void requestLayout()
    {
        QFETCH(QString, command);
        QFETCH(QString, field);
        QFETCH(QString, data);
        QTEST(framecodec::encodeRequest(QStringLiteral("ZHQ "), command, data, field), "bytes");
    }

    void tkAddRequestMatchesGolden()
    {
        const QByteArray golden = goldenRequest();
        QVERIFY(!golden.isEmpty());
        const QByteArray request = framecodec::encodeRequest(QStringLiteral("ZHQ "), QStringLiteral("TK_ADD"),
                                                             tkAddData(sampleSale(), sampleShownDates()));
        QCOMPARE(request, golden);
        // The customer's comma goes out full-width: the service still reads 20 fields.
        const QString data = tkAddData(sampleSale(), sampleShownDates());
        QVERIFY(data.contains(QStringLiteral(",台北商行，總務部,S001,")));
        QCOMPARE(data.split(QLatin1Char(',')).size(), 20);
    }

    // A comma typed into any text field is sent as "，"; the frame keeps its 20 fields in place.
    void tkAddCommasInFields_data()
    {
        QTest::addColumn<int>("field");  // 0-based position in the data
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("name") << 2 << "禮券,500"
                              << "禮券，500";
        QTest::newRow("customer") << 10 << "台北商行,總務部"
                                  << "台北商行，總務部";
        QTest::newRow("remark, several") << 12 << ",a,,b,"
                                         << "，a，，b，";
        QTest::newRow("address") << 14 << "1段,2號"
                                 << "1段，2號";
        QTest::newRow("last field") << 19 << "C,1"
                                    << "C，1";
        QTest::newRow("full-width kept") << 13 << "台北市，中正區"
                                         << "台北市，中正區";
    }
    void tkAddCommasInFields()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        TKHRecord r = sampleSale();
        r.TKCust = QStringLiteral("客戶");
        ShownDates shown = sampleShownDates();
        // The ticket numbers and numbers are no typed text.
        QString* const fields[] = {&r.TKBatch, &r.TKType, &r.TKDscp, nullptr,   nullptr,    &shown.issued, &shown.validUntil,
                                   nullptr,    nullptr,   nullptr,   &r.TKCust, &r.StoreID, &r.Remark,     &r.ADDR1,
                                   &r.ADDR2,   &r.Mobile, &r.ZIP,    &r.TEL1,   &r.TEL2,    &r.CSNO};
        *fields[field] = typed;
        const QStringList sent = tkAddData(r, shown).split(QLatin1Char(','));
        QCOMPARE(sent.size(), 20);
        QTEST(sent[field], "sent");
        QCOMPARE(sent[11], QStringLiteral("S001"));
        QCOMPARE(*fields[field], typed);
    }

    void tkAddNumbers_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");  // fields 8-10
        QTest::newRow("zeros") << 0 << 0.0 << 0.0 << "0,0,0";
        QTest::newRow("fraction") << 3 << 0.1 << 0.1 * 3 << "3,0.1,0.3";
        QTest::newRow("33.3 x 3") << 3 << 33.3 << 33.3 * 3 << "3,33.3,99.9";
        QTest::newRow("large, no exponent") << 100000 << 1000.0 << 1e8 << "100000,1000,100000000";
        QTest::newRow("negative count") << -8 << 50.0 << -400.0 << "-8,50,-400";
    }
    void tkAddNumbers()
    {
        QFETCH(int, count);
        QFETCH(double, price);
        QFETCH(double, amount);
        TKHRecord r;
        r.TKCount = count;
        r.TKPrice = *Money::fromNumber(price);
        r.TKAmt = *Money::fromNumber(amount);
        QTEST(tkAddData(r, ShownDates()).split(QLatin1Char(',')).mid(7, 3).join(QLatin1Char(',')), "expected");
    }

    // The service reads what the program sends, and the program reads what the service answers:
    // one codec on both sides. A reply's fixed places hold whatever their parts are.
    void serviceSide_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readCommand");
        QTest::addColumn<QString>("readStatus");
        QTest::addColumn<qint64>("readCount");
        QTest::newRow("success") << "TK_ADD"
                                 << "00" << qint64(10) << "總部已新增"
                                 << "TK_ADD"
                                 << "00" << qint64(10);
        QTest::newRow("short command padded") << "TK"
                                              << "1" << qint64(0) << "x"
                                              << "TK    "
                                              << "1 " << qint64(0);
        QTest::newRow("long command cut") << "TK_ADDED"
                                          << "010" << qint64(7) << ""
                                          << "TK_ADD"
                                          << "01" << qint64(7);
        QTest::newRow("count clamped") << "SELECT"
                                       << "00" << qint64(1234567) << "a;b"
                                       << "SELECT"
                                       << "00" << qint64(999999);
        QTest::newRow("negative count") << "SELECT"
                                        << "00" << qint64(-3) << ""
                                        << "SELECT"
                                        << "00" << qint64(0);
        QTest::newRow("ETX in the text") << "TK_DEL"
                                         << "01" << qint64(0) << QStringLiteral("a\x03b") << "TK_DEL"
                                         << "01" << qint64(0);
    }
    void serviceSide()
    {
        QFETCH(QString, command);
        QFETCH(QString, status);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QFETCH(QString, readCommand);
        QFETCH(QString, readStatus);
        QFETCH(qint64, readCount);
        const QByteArray bytes = framecodec::encodeReply(QStringLiteral("ZHQ "), command, status, count, text);
        QCOMPARE(bytes.indexOf(framecodec::kETX), bytes.size() - 1);
        ReplyReceiver receiver;
        const auto reply = receiver.feed(bytes);
        QVERIFY(reply);
        QCOMPARE(reply->cmd, readCommand);
        QCOMPARE(reply->status, readStatus);
        QCOMPARE(reply->count, readCount);
        QCOMPARE(reply->text, QString(text).replace(QLatin1Char('\x03'), QLatin1Char('?')));

        const framecodec::TcpRequest request = framecodec::parseRequest(
            big5::decode(framecodec::encodeRequest(QStringLiteral("ZHQ "), command, text, status).chopped(1)));
        QCOMPARE(request.header, QStringLiteral("ZHQ "));
        QCOMPARE(request.command + request.field + request.data,
                 QString(command + status + text).replace(QLatin1Char('\x03'), QLatin1Char('?')));
    }
};

QX_TEST_MAIN(TestFrameCodec)
#include "tst_framecodec.moc"
