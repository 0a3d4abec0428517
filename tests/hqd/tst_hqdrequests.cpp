// The service's request handling without sockets or database: frames, the greeting, the
// announcements' data and the dates of every calendar style a store can show.
#include "frame/appcontext.h"
#include "values/big5.h"
#include "values/datetext.h"
#include "hqd/hqdconfig.h"
#include "protocol/requestframer.h"
#include "protocol/salerequest.h"
#include "hqd/sessionprotocol.h"
#include "protocol/showndate.h"
#include "protocol/framecodec.h"
#include "hqlink/tksync.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed today, so that two-digit and ROC years resolve the same way on every run.
const QDate kToday(2026, 12, 13);

// Drops the last byte encodeRequest writes, giving the shape RequestFramer::next hands out,
// without the \x03 that ends a frame (see framing); SessionProtocol::take is fed frames in that
// shape.
QByteArray frame(const QString& command, const QString& data, const QString& field = QStringLiteral("00"))
{
    QByteArray bytes = framecodec::encodeRequest(QStringLiteral("ZHQ "), command, data, field);
    bytes.chop(1);
    return bytes;
}

// A sale with every field of the TK_ADD data filled: a half-unit price (499.5 × 10 = 4995) and an
// ASCII comma inside TKCust.
TKHRecord storeSale()
{
    TKHRecord r;
    r.CSNO = QStringLiteral("C1");
    r.TKBatch = QStringLiteral("202612-001");
    r.TKType = QStringLiteral("GA");
    r.TKDscp = QStringLiteral("禮券");
    r.TKNoB = TicketNo(QStringLiteral("A00001"));
    r.TKNoE = TicketNo(QStringLiteral("A00010"));
    r.TKDateS = StoredDate(QDate(2026, 12, 13));
    r.TKValidDate = StoredDate(QDate(2027, 12, 13));
    r.TKCount = 10;
    r.TKPrice = *Money::fromNumber(499.5);
    r.TKAmt = *Money::fromNumber(4995);
    r.TKCust = QStringLiteral("台北商行,總務部");
    r.StoreID = QStringLiteral("S001");
    r.Remark = QStringLiteral("年終");
    return r;
}

// Its "TK_ADD" data from a store whose screen shows dates in the ROC style.
QString storeTkAdd()
{
    // ROC year 115 is 1911 + 115 = 2026, so these are the sale's own dates.
    return tkAddData(storeSale(), ShownDates{QStringLiteral("115/12/13"), QStringLiteral("116/12/13")});
}

// The shared code 1234, heard from loopback only.
AccessPolicy loopbackCode()
{
    AccessPolicy access;
    access.sharedCode = "1234";
    access.legacy.subnets << QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8"));
    return access;
}

// The protocol after an accepted greeting, for a client at 127.0.0.1.
SessionProtocol greetedProtocol(const SelectPolicy& policy = {})
{
    // The greeting is accepted here, so the frame each test passes to take next is its first
    // request after the greeting.
    SessionProtocol protocol(loopbackCode(), policy, QHostAddress::LocalHost);
    protocol.take(frame(QStringLiteral("TCPCNT"), QStringLiteral("1234")), kToday);
    return protocol;
}

}  // namespace

class TestHqdRequests : public QObject {
    Q_OBJECT
private slots:
    // What a screen shows in each calendar style and separator reads back as that date.
    void everyShownDate_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("sep");
        // Eight styles times six separators give 48 rows, the Chinese year character among them.
        for (const char* calendar :
             {"YYYY/MM/DD", "yyyy-MM-dd", "yyyy-MM-DD", "YYYY-MM-DD", "CC/MM/DD", "YY/MM/DD", "CCMMDD", "YYMMDD"})
            for (const char* sep : {"/", "-", ".", "", " ", "年"})
                QTest::addRow("%s, separator '%s'", calendar, sep) << QString::fromLatin1(calendar) << QString::fromUtf8(sep);
    }
    void everyShownDate()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, sep);
        AppContext store;
        store.gCalendar = calendar;
        store.gDateSep = sep;
        // Besides today, dates forty days back, a year ahead, and 2011 and 2030, so that two-digit
        // years must be placed correctly on both sides of today.
        for (const QDate date : {kToday, kToday.addDays(-40), kToday.addYears(1), QDate(2011, 1, 1), QDate(2030, 2, 28)}) {
            const QString shown = DBDateDisp(store.dateStyle(), date);
            // Both the plain shown text and the one dateAddSep gives must read back to the same
            // day.
            QCOMPARE(readShownDate(shown, kToday), std::optional(date));
            QCOMPARE(readShownDate(dateAddSep(store.dateStyle(), shown), kToday), std::optional(date));
        }
    }

    void readings_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("date");  // null: no date
        QTest::newRow("two-digit year near today: this century") << "26/12/13" << QDate(2026, 12, 13);
        // 99 read as ROC is 1911 + 99 = 2010, closer to 2026 than 2099 or 1999.
        QTest::newRow("two-digit year near today as ROC: 2010") << "99/12/31" << QDate(2010, 12, 31);
        QTest::newRow("six digits") << "261213" << QDate(2026, 12, 13);
        // 115 + 1911 = 2026.
        QTest::newRow("seven digits are a ROC year") << "1151213" << QDate(2026, 12, 13);
        QTest::newRow("blanks around") << "  2026/12/13 " << QDate(2026, 12, 13);
        QTest::newRow("no such day") << "2026/02/30" << QDate();
        QTest::newRow("month and year only") << "2026/12" << QDate();
        QTest::newRow("letters") << "abc" << QDate();
        // A time of day after the date makes the whole text unreadable, not just the date part.
        QTest::newRow("time of day") << "2026/12/13 10:00" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void readings()
    {
        QFETCH(QString, shown);
        QFETCH(QDate, date);
        const std::optional<QDate> read = readShownDate(shown, kToday);
        // value_or maps no reading to a null QDate, which is what the refused rows expect.
        QCOMPARE(read.value_or(QDate()), date);
    }

    // The store's own encoding of a sale reads back field for field; a comma typed into a field
    // travels full-width and stays in its field.
    void tkAddFromTheStore()
    {
        const SaleAnnouncement read = readTkAdd(storeTkAdd(), kToday);
        QVERIFY2(read.ok, qPrintable(read.refusal));
        const TKHRecord& r = read.sale;
        QCOMPARE(r.TKBatch, QStringLiteral("202612-001"));
        QCOMPARE(r.TKNoB.text() + QLatin1Char('-') + r.TKNoE.text(), QStringLiteral("A00001-A00010"));
        QCOMPARE(r.TKDateS.day(), QDate(2026, 12, 13));
        QCOMPARE(r.TKValidDate.day(), QDate(2027, 12, 13));
        QCOMPARE(r.TKCount, 10);
        QCOMPARE(r.TKPrice.text(), QStringLiteral("499.5"));
        // The ASCII comma in storeSale comes back full-width, so it never splits the field.
        QCOMPARE(r.TKCust, QStringLiteral("台北商行，總務部"));
        QCOMPARE(r.StoreID, QStringLiteral("S001"));
        QCOMPARE(r.Remark, QStringLiteral("年終"));
        QCOMPARE(r.CSNO, QStringLiteral("C1"));
    }

    void tkAddRefusals_data()
    {
        // The field index in the 20 comma-separated TK_ADD fields; -1 means the whole data, where
        // "drop" removes the last field and "add" appends one.
        QTest::addColumn<int>("field");  // -1: the data as a whole
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("19 fields") << -1 << "drop"
                                   << "TK_ADD資料應有20個欄位,收到19個";
        QTest::newRow("21 fields") << -1 << "add"
                                   << "TK_ADD資料應有20個欄位,收到21個";
        QTest::newRow("no sale number") << 0 << ""
                                        << "沒有票券批次號";
        // A lone blank counts as no store: the field is trimmed before it is checked.
        QTest::newRow("no store") << 11 << " "
                                  << "沒有票券售出店別";
        QTest::newRow("issue date no date") << 5 << "2026/13/01"
                                            << "發行日不是日期: 2026/13/01";
        QTest::newRow("valid date no date") << 6 << "x"
                                            << "有效期不是日期: x";
        QTest::newRow("count not whole") << 7 << "10.5"
                                         << "張數不是正整數: 10.5";
        QTest::newRow("count zero") << 7 << "0"
                                    << "張數不是正整數: 0";
        QTest::newRow("price not a number") << 8 << "abc"
                                            << "單價或總金額不是數字";
        // 61 characters, one over the 60 TKCust allows.
        QTest::newRow("customer too long") << 10 << QString(61, QLatin1Char('x')) << "TKCust欄位超過60個字";
    }
    void tkAddRefusals()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        // Splitting on ASCII commas gives exactly the 20 fields, because commas typed inside
        // fields travel full-width.
        QStringList fields = storeTkAdd().split(QLatin1Char(','));
        if (field >= 0)
            fields[field] = value;
        else if (value == QStringLiteral("drop"))
            fields.removeLast();
        else
            fields << QStringLiteral("extra");
        const SaleAnnouncement read = readTkAdd(fields.join(QLatin1Char(',')), kToday);
        QVERIFY(!read.ok);
        QCOMPARE(read.refusal, refusal);
        // The service's log names the store whenever its field could be read.
        QCOMPARE(read.sale.StoreID, field < 0 ? QString() : fields[11].trimmed());
    }

    void tkDel_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("refusal");  // empty: read
        QTest::newRow("sale and store") << "202612-001,S001"
                                        << "";
        QTest::newRow("one field") << "202612-001"
                                   << "TK_DEL資料應有2個欄位,收到1個";
        QTest::newRow("three fields") << "a,b,c"
                                      << "TK_DEL資料應有2個欄位,收到3個";
        QTest::newRow("no sale number") << ",S001"
                                        << "沒有票券批次號";
        // The blank after the comma trims to no store.
        QTest::newRow("no store") << "202612-001, "
                                  << "沒有票券售出店別";
    }
    void tkDel()
    {
        QFETCH(QString, data);
        QFETCH(QString, refusal);
        const SaleKey key = readTkDel(data);
        // A key is read exactly when no refusal text is given.
        QCOMPARE(key.ok, refusal.isEmpty());
        QCOMPARE(key.refusal, refusal);
        if (key.ok)
            QCOMPARE(key.tkBatch + QLatin1Char('|') + key.storeId, QStringLiteral("202612-001|S001"));
    }

    // Before the greeting only the right access code is heard; every other first frame ends the
    // connection.
    void greeting_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("close");
        QTest::newRow("right code") << frame(QStringLiteral("TCPCNT"), QStringLiteral("1234")) << "00" << false;
        // The command name is matched whatever its case.
        QTest::newRow("command in small letters") << frame(QStringLiteral("tcpcnt"), QStringLiteral("1234")) << "00" << false;
        QTest::newRow("wrong code") << frame(QStringLiteral("TCPCNT"), QStringLiteral("1235")) << "99" << true;
        // The code must match whole: a longer or shorter code is refused like a wrong one.
        QTest::newRow("code with more") << frame(QStringLiteral("TCPCNT"), QStringLiteral("12345")) << "99" << true;
        QTest::newRow("code cut short") << frame(QStringLiteral("TCPCNT"), QStringLiteral("123")) << "99" << true;
        QTest::newRow("no code") << frame(QStringLiteral("TCPCNT"), QString()) << "99" << true;
        QTest::newRow("field not 00") << frame(QStringLiteral("TCPCNT"), QStringLiteral("1234"), QStringLiteral("01")) << "99"
                                      << true;
        // A real request before the greeting is refused and ends the connection instead of being
        // run.
        QTest::newRow("request first") << frame(QStringLiteral("TK_DEL"), QStringLiteral("a,b")) << "99" << true;
        QTest::newRow("garbage first") << QByteArray("\xff\xfe\x01") << "99" << true;
    }
    void greeting()
    {
        QFETCH(QByteArray, first);
        QFETCH(QString, status);
        QFETCH(bool, close);
        SessionProtocol protocol(loopbackCode(), {}, QHostAddress::LocalHost);
        const RequestPlan plan = protocol.take(first, kToday);
        QCOMPARE(plan.reply.status, status);
        QCOMPARE(plan.closeAfter, close);
        // No first frame, accepted or not, gives the database any work.
        QCOMPARE(plan.job, RequestPlan::Job::None);
        // Only a 00 reply leaves the session greeted.
        QCOMPARE(protocol.greeted(), status == QStringLiteral("00"));
    }

    // After the greeting: what goes to the database, what is answered at once, what ends the
    // connection. SQL from the network runs nowhere unless SELECT is allowed for the address.
    void requests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("selectAllowed");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("status");  // of an answer given at once
        QTest::addColumn<QString>("text");
        const auto none = int(RequestPlan::Job::None);
        const QString unsupported = QStringLiteral("不支援此指令");
        QTest::newRow("TK_ADD") << frame(QStringLiteral("TK_ADD"), storeTkAdd()) << false << int(RequestPlan::Job::AddSale)
                                << "00"
                                << "";
        QTest::newRow("TK_ADD of 21 fields")
            << frame(QStringLiteral("TK_ADD"), storeTkAdd() + QStringLiteral(",x")) << false << none << "01"
            << "總部拒收: TK_ADD資料應有20個欄位,收到21個";
        QTest::newRow("TK_DEL") << frame(QStringLiteral("TK_DEL"), QStringLiteral("202612-001,S001")) << false
                                << int(RequestPlan::Job::DeleteSale) << "00"
                                << "";
        // TK_UPD data is the key before the correction (batch, store) followed by the 20 TK_ADD
        // fields: 22 in all.
        QTest::newRow("TK_UPD") << frame(QStringLiteral("TK_UPD"), QStringLiteral("202612-001,S001,") + storeTkAdd()) << false
                                << int(RequestPlan::Job::UpdateSale) << "00"
                                << "";
        TKHRecord cancelledWhole = storeSale();
        cancelledWhole.TKCount = 0;
        cancelledWhole.TKAmt = Money();
        // A count of zero, which TK_ADD refuses (see tkAddRefusals), is accepted in a correction
        // of a sale cancelled whole.
        QTest::newRow("TK_UPD of a sale cancelled whole")
            << frame(QStringLiteral("TK_UPD"),
                     QStringLiteral("202612-001,S001,")
                         + tkAddData(cancelledWhole, ShownDates{QStringLiteral("115/12/13"), QStringLiteral("116/12/13")}))
            << false << int(RequestPlan::Job::UpdateSale) << "00"
            << "";
        QTest::newRow("TK_UPD without the key before") << frame(QStringLiteral("TK_UPD"), storeTkAdd()) << false << none << "01"
                                                       << "總部拒收: TK_UPD資料應有22個欄位,收到20個";
        // The key before and the batch in the corrected fields must name the same sale.
        QTest::newRow("TK_UPD to another sale number")
            << frame(QStringLiteral("TK_UPD"), QStringLiteral("202612-999,S001,") + storeTkAdd()) << false << none << "01"
            << "總部拒收: 更正不可改變批次號";
        // Fields: batch, store, first and last ticket cancelled, then the count and amount left
        // after the cancellation.
        QTest::newRow("TK_CAN") << frame(QStringLiteral("TK_CAN"), QStringLiteral("202612-001,S001,GA00013,GA00014,8,4000"))
                                << false << int(RequestPlan::Job::CancelSale) << "00"
                                << "";
        QTest::newRow("TK_CAN of a reversed range")
            << frame(QStringLiteral("TK_CAN"), QStringLiteral("202612-001,S001,GA00014,GA00013,8,4000")) << false << none << "01"
            << "總部拒收: 取消的起迄號不是一段票號";
        QTest::newRow("TK_CAN with a negative amount")
            << frame(QStringLiteral("TK_CAN"), QStringLiteral("202612-001,S001,GA00013,GA00014,8,-1")) << false << none << "01"
            << "總部拒收: 取消後的張數或金額不是數字";
        QTest::newRow("SELECT") << frame(QStringLiteral("SELECT"), QStringLiteral("select 1")) << false << none << "02"
                                << unsupported;
        QTest::newRow("SELECT allowed") << frame(QStringLiteral("SELECT"), QStringLiteral("select 1")) << true
                                        << int(RequestPlan::Job::Select) << "00"
                                        << "";
        QTest::newRow("SERVER") << frame(QStringLiteral("SERVER"), QStringLiteral("delete from tk_h")) << false << none << "02"
                                << unsupported;
        // SERVER is unsupported even for an address allowed to SELECT.
        QTest::newRow("SERVER with SELECT allowed")
            << frame(QStringLiteral("SERVER"), QStringLiteral("delete from tk_h")) << true << none << "02" << unsupported;
        QTest::newRow("unknown command") << frame(QStringLiteral("TK_XYZ"), QString()) << false << none << "02" << unsupported;
        // Too short to hold header, command and field.
        QTest::newRow("short frame") << QByteArray("ZHQ TK_A") << false << none << "03"
                                     << "要求不完整";
        QTest::newRow("wrong header") << QByteArray("XYZ TK_DEL00a,b") << false << none << "03"
                                      << "要求的表頭錯誤";
        // A NUL would fail in the database and be sent again for ever: malformed, like a byte that is no Big5.
        QTest::newRow("NUL in the data") << QByteArray("ZHQ TK_DEL00a\0,b", 17) << false << none << "03"
                                         << "要求含有無法辨識的字元";
        // 0x81 followed by a space forms no Big5 character.
        QTest::newRow("no Big5") << QByteArray("ZHQ TK_DEL00\x81\x20,b") << false << none << "03"
                                 << "要求含有無法辨識的字元";
    }
    void requests()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, selectAllowed);
        QFETCH(int, job);
        QFETCH(QString, status);
        QFETCH(QString, text);
        SelectPolicy policy;
        // Both are needed: an allowed subnet without a configured reader account allows nothing
        // (see selectPolicy).
        policy.readerConfigured = selectAllowed;
        if (selectAllowed)
            policy.allowed.subnets << QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8"));
        SessionProtocol protocol = greetedProtocol(policy);
        const RequestPlan plan = protocol.take(bytes, kToday);
        QCOMPARE(int(plan.job), job);
        QCOMPARE(plan.reply.status, status);
        QCOMPARE(plan.reply.text, text);
        // No request, not even a malformed one, ends the connection once greeted; only a failed
        // greeting does.
        QVERIFY(!plan.closeAfter);
    }

    // An allow-list entry without a prefix length is that one host, IPv4 or IPv6.
    void allowListOfTheSettingsFile()
    {
        QTemporaryDir dir;
        const auto secret = [&dir](const char* name) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.write("1234\n");
            // The code and database password files are written for their owner only.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            return f.fileName();
        };
        QFile ini(dir.filePath(QStringLiteral("qxhqd.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The SELECT list mixes a single IPv4 host, a single IPv6 host and a /16 subnet; the
        // legacy list names one host.
        ini.write(QStringLiteral(
                      "[database]\nuser=QXSA\npassword_file=%1\n[access]\ncode_file=%2\nlegacy_addresses=127.0.0.1\n[select]\n"
                      "allow=\"127.0.0.1, ::1, 10.1.0.0/16\"\nuser=reader\npassword_file=%1\n")
                      .arg(secret("db"), secret("code"))
                      .toUtf8());
        ini.close();
        HqdConfig config;
        QString error;
        QVERIFY2(loadHqdConfig(ini.fileName(), config, error), qPrintable(error));
        QVERIFY(config.select.allows(QHostAddress(QStringLiteral("127.0.0.1"))));
        QVERIFY(!config.select.allows(QHostAddress(QStringLiteral("127.0.0.2"))));
        QVERIFY(config.select.allows(QHostAddress(QStringLiteral("::1"))));
        QVERIFY(config.select.allows(QHostAddress(QStringLiteral("10.1.9.9"))));
        QVERIFY(config.access.legacy.contains(QHostAddress(QStringLiteral("127.0.0.1"))));
        QVERIFY(!config.access.legacy.contains(QHostAddress(QStringLiteral("127.0.0.2"))));
    }

    void selectPolicy()
    {
        SelectPolicy policy;
        policy.allowed.subnets << QHostAddress::parseSubnet(QStringLiteral("10.1.0.0/16"));
        // A subnet alone allows nothing until a read-only account is configured.
        QVERIFY(!policy.allows(QHostAddress(QStringLiteral("10.1.2.3"))));  // no read-only account
        policy.readerConfigured = true;
        QVERIFY(policy.allows(QHostAddress(QStringLiteral("10.1.2.3"))));
        // An IPv4-mapped IPv6 address is matched as the IPv4 address inside it.
        QVERIFY(policy.allows(QHostAddress(QStringLiteral("::ffff:10.1.2.3"))));
        QVERIFY(!policy.allows(QHostAddress(QStringLiteral("10.2.0.1"))));
        QVERIFY(!policy.allows(QHostAddress::LocalHost));
    }

    void framing()
    {
        // Frames longer than 16 bytes, the ending \x03 not counted, are overlong.
        RequestFramer framer(16);
        framer.feed("ZHQ TK");
        QVERIFY(!framer.next());
        QVERIFY(framer.partial());
        framer.feed(QByteArray("_DEL00\x03ZHQ TCPCLS00\x03ZHQ ", 26));
        QCOMPARE(framer.next(), std::optional(QByteArray("ZHQ TK_DEL00")));
        QCOMPARE(framer.next(), std::optional(QByteArray("ZHQ TCPCLS00")));
        QVERIFY(!framer.next());
        QVERIFY(!framer.overlong());
        framer.feed("0123456789abcd");  // 4 + 14 bytes, no ETX: past 16
        QVERIFY(framer.overlong());
        // Once overlong, the framer hands out no further frame.
        QVERIFY(!framer.next());
    }

    // A frame of exactly the limit passes; one byte more does not, even when it comes after a
    // good frame in the same arrival.
    void framingLimit()
    {
        RequestFramer exact(12);
        // "ZHQ TCPCLS00" is exactly 12 bytes, so the limit counts the frame without its \x03.
        exact.feed(QByteArray("ZHQ TCPCLS00\x03", 13));
        QCOMPARE(exact.next(), std::optional(QByteArray("ZHQ TCPCLS00")));
        RequestFramer over(12);
        // The second frame is 13 bytes: the first is still handed out, then the framer stops as
        // overlong.
        over.feed(QByteArray("ZHQ TCPCLS00\x03ZHQ TCPCLS000\x03", 27));
        QCOMPARE(over.next(), std::optional(QByteArray("ZHQ TCPCLS00")));
        QVERIFY(over.overlong());
        QVERIFY(!over.next());
    }

    void secrets()
    {
        QVERIFY(sameSecret("1234", "1234"));
        QVERIFY(!sameSecret("1234", "1243"));
        QVERIFY(!sameSecret("1234", "12340"));
        // A trailing NUL makes the secret differ: the bytes must match in full, length included.
        QVERIFY(!sameSecret("1234", QByteArray("1234\0", 5)));
        // Two empty secrets never match, so an empty code can't be met by an empty guess.
        QVERIFY(!sameSecret("", ""));
    }
};

QX_TEST_MAIN(TestHqdRequests)
#include "tst_hqdrequests.moc"
