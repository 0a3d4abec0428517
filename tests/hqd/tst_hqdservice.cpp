// The real qxhqd over sockets on 127.0.0.1 and the test server's ZHQ: what a client that does
// something wrong gets, that nothing is written then, and that others are served meanwhile.
#include "hqclient.h"
#include "hqdprocess.h"
#include "hqlink/tksync.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QTest>
#include <memory>
#include <vector>

namespace {

enum class Misdeed { WrongCode, ShortFrame, WrongHeader, Fields19, NoBatch, Select, Server, Oversized, Silent, LeavesMidFrame };

QString saleData(const QString& batch, const QString& first, const QString& last, int count,
                 const QString& store = QStringLiteral("S001"))
{
    return HqdRig::tkAdd(HqdRig::sale(batch, first, last, count, store));
}

// Another store is served: greeted, and its deletion of a sale headquarters does not hold answered.
bool othersServed(quint16 port)
{
    HqClient other;
    if (!other.greet(port, HqdRig::kCode))
        return false;
    const auto reply = other.request(QStringLiteral("TK_DEL"), QStringLiteral("202612-999,S009"));
    return reply && reply->status == QStringLiteral("00");
}

}  // namespace

class TestHqdService : public QObject {
    Q_OBJECT
private slots:
    void refusals_data()
    {
        QTest::addColumn<Misdeed>("misdeed");
        QTest::addColumn<QString>("status");  // empty: no reply
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closed");  // the service ends the connection
        const QString unsupported = QStringLiteral("不支援此指令");
        QTest::newRow("wrong access code") << Misdeed::WrongCode << "99"
                                           << "存取碼錯誤" << true;
        QTest::newRow("frame too short") << Misdeed::ShortFrame << "03"
                                         << "要求不完整" << false;
        QTest::newRow("wrong header") << Misdeed::WrongHeader << "03"
                                      << "要求的表頭錯誤" << false;
        QTest::newRow("19 fields") << Misdeed::Fields19 << "01"
                                   << "總部拒收: TK_ADD資料應有20個欄位,收到19個" << false;
        QTest::newRow("range outside the issue batches") << Misdeed::NoBatch << "01"
                                                         << "總部拒收: 找不到票券發行資料" << false;
        QTest::newRow("SELECT") << Misdeed::Select << "02" << unsupported << false;
        QTest::newRow("SERVER") << Misdeed::Server << "02" << unsupported << false;
        QTest::newRow("oversized request") << Misdeed::Oversized << "03"
                                           << "要求超過4096位元組" << true;
        QTest::newRow("sends nothing") << Misdeed::Silent << ""
                                       << "" << true;
        QTest::newRow("leaves mid-frame") << Misdeed::LeavesMidFrame << ""
                                          << "" << true;
    }
    void refusals()
    {
        QFETCH(Misdeed, misdeed);
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(bool, closed);
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd(QStringLiteral("idle_timeout_secs=1"));
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));

        HqClient client;
        std::optional<framecodec::TcpReply> reply;
        if (misdeed == Misdeed::WrongCode) {
            QVERIFY(client.connectTo(hqd.port()));
            client.sendRaw(framecodec::encodeRequest(QStringLiteral("ZHQ "), QStringLiteral("TCPCNT"), QStringLiteral("4321")));
            reply = client.waitReply();
        } else {
            QVERIFY(client.greet(hqd.port(), HqdRig::kCode));
        }
        switch (misdeed) {
        case Misdeed::WrongCode:
            break;
        case Misdeed::ShortFrame:
            client.sendRaw(QByteArray("ZHQ TK\x03"));
            reply = client.waitReply();
            break;
        case Misdeed::WrongHeader:
            client.sendRaw(framecodec::encodeRequest(
                QStringLiteral("HQ  "), QStringLiteral("TK_ADD"),
                saleData(QStringLiteral("202612-001"), QStringLiteral("A00001"), QStringLiteral("A00002"), 2)));
            reply = client.waitReply();
            break;
        case Misdeed::Fields19: {
            QStringList fields = saleData(QStringLiteral("202612-001"), QStringLiteral("A00001"), QStringLiteral("A00002"), 2)
                                     .split(QLatin1Char(','));
            fields.removeLast();
            reply = client.request(QStringLiteral("TK_ADD"), fields.join(QLatin1Char(',')));
            break;
        }
        case Misdeed::NoBatch:
            reply = client.request(QStringLiteral("TK_ADD"),
                                   saleData(QStringLiteral("202612-001"), QStringLiteral("B00001"), QStringLiteral("B00002"), 2));
            break;
        case Misdeed::Select:
            reply = client.request(QStringLiteral("SELECT"), QStringLiteral("select * from TK_H"));
            break;
        case Misdeed::Server:
            client.sendRaw(framecodec::encodeRequest(QStringLiteral("ZHQ "), QStringLiteral("SERVER"),
                                                     QStringLiteral("delete from TK_C"), QStringLiteral("01")));
            reply = client.waitReply();
            break;
        case Misdeed::Oversized:
            client.sendRaw(QByteArray("ZHQ TK_ADD00") + QByteArray(5000, 'A'));
            reply = client.waitReply();
            break;
        case Misdeed::Silent:
            // Others are served while it keeps silent; it is dropped after the idle time-out.
            QVERIFY(othersServed(hqd.port()));
            QVERIFY(client.socket.state() == QAbstractSocket::ConnectedState);
            break;
        case Misdeed::LeavesMidFrame: {
            const QByteArray whole = framecodec::encodeRequest(
                QStringLiteral("ZHQ "), QStringLiteral("TK_ADD"),
                saleData(QStringLiteral("202612-001"), QStringLiteral("A00001"), QStringLiteral("A00002"), 2));
            client.sendRaw(whole.left(whole.size() / 2));
            client.socket.disconnectFromHost();
            break;
        }
        }
        if (!status.isEmpty()) {
            QVERIFY(reply);
            QCOMPARE(reply->status, status);
            QCOMPARE(reply->text, text);
        }
        if (closed) {
            QVERIFY(client.waitClosed(5000));
        } else {
            // Still usable after the refusal.
            const auto next = client.request(QStringLiteral("TK_DEL"), QStringLiteral("202612-999,S001"));
            QVERIFY(next);
            QCOMPARE(next->status, QStringLiteral("00"));
        }
        QVERIFY(othersServed(hqd.port()));
        QCOMPARE(rig.sales(), 0);
        QCOMPARE(rig.tickets(), 0);
        QCOMPARE(rig.count(QStringLiteral("Select count(*) From TK_C")), 1);
    }

    // Two stores announcing the same tickets at one moment: one sale lands, the other is told who
    // holds them. Both requests run on the service's two database connections at once.
    void sameTicketsAtOnce()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd;
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        HqClient a, b;
        QVERIFY(a.greet(hqd.port(), HqdRig::kCode));
        QVERIFY(b.greet(hqd.port(), HqdRig::kCode));
        a.sendRaw(framecodec::encodeRequest(QStringLiteral("ZHQ "), QStringLiteral("TK_ADD"),
                                            saleData(QStringLiteral("202612-001"), QStringLiteral("A00001"),
                                                     QStringLiteral("A01000"), 1000, QStringLiteral("S001"))));
        b.sendRaw(framecodec::encodeRequest(QStringLiteral("ZHQ "), QStringLiteral("TK_ADD"),
                                            saleData(QStringLiteral("202612-001"), QStringLiteral("A00500"),
                                                     QStringLiteral("A01499"), 1000, QStringLiteral("S002"))));
        const auto ra = a.waitReply();
        const auto rb = b.waitReply();
        QVERIFY(ra && rb);
        QCOMPARE(QStringList({ra->status, rb->status}).join(QLatin1Char(' ')).count(QStringLiteral("00")), 1);
        const framecodec::TcpReply& loser = ra->status == QStringLiteral("00") ? *rb : *ra;
        QCOMPARE(loser.status, QStringLiteral("01"));
        QVERIFY2(loser.text.startsWith(QStringLiteral("總部拒收: 此批票券已售出 (售出店別 S00")), qPrintable(loser.text));
        QCOMPARE(rig.sales(), 1);
        QCOMPARE(rig.tickets(), 1000);
    }

    // A headquarters-mode store recording on ZHQ itself holds the lock of the type while it checks
    // and writes; an announcement of the same tickets waits for it and is then refused, as a second
    // clerk would be.
    void waitsForAStoreOnTheDatabase()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd;
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        HqClient client;
        QVERIFY(client.greet(hqd.port(), HqdRig::kCode));
        QVERIFY(rig.exec(QStringLiteral("BEGIN")));
        QVERIFY(rig.exec(QStringLiteral("SELECT pg_advisory_xact_lock(305, hashtext('TK sale GA'))")));
        QVERIFY(rig.exec(QStringLiteral(
            "INSERT INTO TK_H (TKBatch, TKType, TKNoB, TKNoE, StoreID) VALUES ('202612-001', 'GA', 'A00001', 'A00001', 'HQ1')")));
        QVERIFY(rig.exec(
            QStringLiteral("INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('202612-001', 'GA', 'A00001', 'HQ1')")));
        QVERIFY(client.sendRaw(framecodec::encodeRequest(
            QStringLiteral("ZHQ "), QStringLiteral("TK_ADD"),
            saleData(QStringLiteral("202612-002"), QStringLiteral("A00001"), QStringLiteral("A00002"), 2))));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return rig.count(QStringLiteral("Select count(*) From pg_locks Where locktype = 'advisory' and not granted"))
                    == 1;
            },
            10000));
        QVERIFY(rig.exec(QStringLiteral("COMMIT")));
        const auto reply = client.waitReply();
        QVERIFY(reply);
        QCOMPARE(reply->status, QStringLiteral("01"));
        QCOMPARE(reply->text, QStringLiteral("總部拒收: 此批票券已售出 (售出店別 HQ1, 批次號 202612-001)"));
        QCOMPARE(rig.sales(), 1);
        QCOMPARE(rig.tickets(), 1);
    }

    // Wrong access codes from one address: at the limit that address is turned away as it
    // connects, the right code included, while another address is served.
    void wrongCodesLockOutTheirAddress()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd({}, 2, QStringLiteral("max_wrong_codes=3\nlockout_secs=600"));
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        for (int i = 0; i < 3; ++i) {
            HqClient wrong;
            QVERIFY(!wrong.greet(hqd.port(), QStringLiteral("9999")));
            QVERIFY(wrong.waitClosed());
        }
        HqClient locked;
        QVERIFY(locked.connectTo(hqd.port()));
        const auto refused = locked.waitReply();
        QVERIFY(refused);
        QCOMPARE(refused->status, QStringLiteral("99"));
        QCOMPARE(refused->text.trimmed(), QStringLiteral("存取碼錯誤次數過多,請稍後再試"));
        QVERIFY(locked.waitClosed());

        HqClient elsewhere;
        QVERIFY(elsewhere.socket.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
        QVERIFY(elsewhere.greet(hqd.port(), HqdRig::kCode));
        QVERIFY2(hqd.log().contains(QStringLiteral("locked out")), qPrintable(hqd.log()));
    }

    // A lockout outlives the service: started again on the same database, it still turns the address away, and the
    // other address is served.
    void lockoutSurvivesARestart()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        const QString settings = QStringLiteral("max_wrong_codes=2\nlockout_secs=600");
        {
            HqdProcess hqd({}, 2, settings);
            QVERIFY2(hqd.running(), qPrintable(hqd.log()));
            for (int i = 0; i < 2; ++i) {
                HqClient wrong;
                QVERIFY(!wrong.greet(hqd.port(), QStringLiteral("9999")));
            }
            QVERIFY(QTest::qWaitFor([&rig] { return rig.count(QStringLiteral("Select count(*) From HQ_LOCKOUT")) == 1; }, 10000));
            hqd.kill();
        }
        HqdProcess again({}, 2, settings);
        QVERIFY2(again.running(), qPrintable(again.log()));
        HqClient locked;
        QVERIFY(locked.connectTo(again.port()));
        const auto refused = locked.waitReply();
        QVERIFY(refused);
        QCOMPARE(refused->text.trimmed(), QStringLiteral("存取碼錯誤次數過多,請稍後再試"));
        HqClient elsewhere;
        QVERIFY(elsewhere.socket.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
        QVERIFY(elsewhere.greet(again.port(), HqdRig::kCode));
    }

    // Guesses count per address across its connections, those opened before the lockout included: 40 connections
    // opened first get no more compared codes than the limit, and the right code on the last is refused too.
    void guessesCountAcrossConnections()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd(QStringLiteral("max_clients=100\nmax_clients_per_address=64"), 2,
                       QStringLiteral("max_wrong_codes=5\nlockout_secs=600"));
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        constexpr int kConnections = 40;
        std::vector<std::unique_ptr<HqClient>> clients;
        for (int i = 0; i < kConnections; ++i) {
            clients.push_back(std::make_unique<HqClient>());
            QVERIFY(clients.back()->connectTo(hqd.port()));
        }
        int compared = 0, lockedOut = 0;
        for (int i = 0; i < kConnections; ++i) {
            const QString code = i == kConnections - 1 ? HqdRig::kCode : QStringLiteral("9999");
            QVERIFY(clients[size_t(i)]->sendRaw(framecodec::encodeRequest(kHqHeader, QStringLiteral("TCPCNT"), code)));
            const auto reply = clients[size_t(i)]->waitReply();
            QVERIFY(reply);
            QCOMPARE(reply->status, QStringLiteral("99"));
            compared += reply->text.trimmed() == QStringLiteral("存取碼錯誤");
            lockedOut += reply->text.trimmed() == QStringLiteral("存取碼錯誤次數過多,請稍後再試");
        }
        QCOMPARE(compared, 5);
        QCOMPARE(lockedOut, kConnections - 5);
    }

    // Deadlines no trickle extends: a greeting not complete in its time, and a request begun and not finished in its
    // time, end the connection; a store is served meanwhile.
    void tricklingClientsAreClosed_data()
    {
        QTest::addColumn<bool>("greetFirst");
        QTest::newRow("greeting trickled") << false;
        QTest::newRow("request trickled") << true;
    }
    void tricklingClientsAreClosed()
    {
        QFETCH(bool, greetFirst);
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd(QStringLiteral("greeting_timeout_secs=1\nframe_timeout_secs=2\nidle_timeout_secs=600"));
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        HqClient trickler;
        QVERIFY(greetFirst ? trickler.greet(hqd.port(), HqdRig::kCode) : trickler.connectTo(hqd.port()));
        const QByteArray frame = framecodec::encodeRequest(kHqHeader, QStringLiteral("TK_DEL"), QStringLiteral("1,S1"));
        bool closed = false;
        // One byte every 300 ms, never the last: at most the whole frame, about five seconds.
        for (qsizetype i = 0; i + 1 < frame.size() && !closed; ++i) {
            trickler.sendRaw(frame.mid(i, 1));
            closed = trickler.waitClosed(300);
        }
        QVERIFY(closed || trickler.waitClosed(3000));
        HqClient store;
        QVERIFY(store.greet(hqd.port(), HqdRig::kCode));
        QCOMPARE(store.request(QStringLiteral("TK_DEL"), QStringLiteral("1,S1"))->status, QStringLiteral("00"));
        QVERIFY2(hqd.log().contains(greetFirst ? QStringLiteral("request not complete in time")
                                               : QStringLiteral("no greeting in time")),
                 qPrintable(hqd.log()));
    }

    // Connections per address are limited; another address is served.
    void connectionsPerAddress()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd(QStringLiteral("max_clients_per_address=2"));
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        HqClient first, second, third, elsewhere;
        QVERIFY(first.connectTo(hqd.port()));
        QVERIFY(second.connectTo(hqd.port()));
        QVERIFY(third.connectTo(hqd.port()));
        const auto busy = third.waitReply();
        QVERIFY(busy);
        QCOMPARE(busy->status, QStringLiteral("98"));
        QCOMPARE(busy->text.trimmed(), QStringLiteral("同一位址的連線過多,請稍後再試"));
        QVERIFY(elsewhere.socket.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
        QVERIFY(elsewhere.greet(hqd.port(), HqdRig::kCode));
    }

    // A client that sends without reading its replies is no longer read from and is dropped when it does not catch
    // up; its flood writes a bounded number of log lines; a store is served meanwhile.
    void clientThatNeverReads()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd(QStringLiteral("max_unread_reply_bytes=4096\nframe_timeout_secs=2"));
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        HqClient flood;
        // The client's socket takes in no more than this, and its kernel buffer is small: the replies stay unread.
        flood.socket.setReadBufferSize(64);
        flood.socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        QVERIFY(flood.greet(hqd.port(), HqdRig::kCode));
        // 1,000,000 requests of an unknown command, 13 MB, each answered "不支援此指令": 31 MB of replies, more than
        // the kernel's buffers hold.
        const QByteArray one = framecodec::encodeRequest(kHqHeader, QStringLiteral("TK_XYZ"), QString());
        flood.socket.write(one.repeated(1000000));
        HqClient store;
        QVERIFY(store.greet(hqd.port(), HqdRig::kCode));
        QCOMPARE(store.request(QStringLiteral("TK_DEL"), QStringLiteral("1,S1"))->status, QStringLiteral("00"));
        // Writing on, reading nothing, until the service ends the connection (at most a minute).
        QElapsedTimer writing;
        writing.start();
        while (writing.elapsed() < 60000 && flood.socket.state() == QAbstractSocket::ConnectedState)
            if (!flood.socket.waitForBytesWritten(50))
                flood.socket.waitForReadyRead(50);
        QCOMPARE(flood.socket.state(), QAbstractSocket::UnconnectedState);
        const QString log = hqd.log();
        QVERIFY2(log.contains(QStringLiteral("replies left unread")), qPrintable(log.right(2000)));
        // At most 20 lines about the client in ten seconds, its greeting's among them.
        QVERIFY2(log.count(QStringLiteral("cmd=\"TK_XYZ\"")) < 20, qPrintable(log.right(2000)));
    }

    // One client more than the limit is told the service is busy; the others keep their place.
    void clientLimit()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd(QStringLiteral("max_clients=2"));
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        HqClient first, second, third;
        QVERIFY(first.greet(hqd.port(), HqdRig::kCode));
        QVERIFY(second.greet(hqd.port(), HqdRig::kCode));
        QVERIFY(third.connectTo(hqd.port()));
        const auto busy = third.waitReply();
        QVERIFY(busy);
        QCOMPARE(busy->status, QStringLiteral("98"));
        QVERIFY(third.waitClosed());
        QCOMPARE(first.request(QStringLiteral("TK_DEL"), QStringLiteral("1,S1"))->status, QStringLiteral("00"));
    }

    // With every place taken, the connection that has not greeted and was quiet the longest makes room, whether it came
    // first or last: a client still sending keeps its place.
    void quietestConnectionMakesRoom_data()
    {
        QTest::addColumn<bool>("silentFirst");
        QTest::newRow("silent one connected first") << true;
        QTest::newRow("silent one connected last") << false;
    }
    void quietestConnectionMakesRoom()
    {
        QFETCH(bool, silentFirst);
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd(QStringLiteral("max_clients=3\nidle_timeout_secs=600\ngreeting_timeout_secs=600"));
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        HqClient store, silent, sending, next;
        QVERIFY(store.greet(hqd.port(), HqdRig::kCode));
        HqClient& firstIn = silentFirst ? silent : sending;
        HqClient& lastIn = silentFirst ? sending : silent;
        QVERIFY(firstIn.connectTo(hqd.port(), 5000,
                                  QHostAddress(silentFirst ? QStringLiteral("127.0.0.2") : QStringLiteral("127.0.0.3"))));
        QVERIFY(lastIn.connectTo(hqd.port(), 5000,
                                 QHostAddress(silentFirst ? QStringLiteral("127.0.0.3") : QStringLiteral("127.0.0.2"))));
        QTest::qWait(200);
        QVERIFY(sending.sendRaw("Z"));
        QTest::qWait(200);
        QVERIFY(next.connectTo(hqd.port(), 5000, QHostAddress(QStringLiteral("127.0.0.4"))));
        QVERIFY(silent.waitClosed());
        QVERIFY(!sending.waitClosed(500));
        QCOMPARE(store.request(QStringLiteral("TK_DEL"), QStringLiteral("1,S1"))->status, QStringLiteral("00"));
        QVERIFY2(hqd.log().contains(QStringLiteral("peer=\"127.0.0.2\" closed=\"made room for a new connection\"")),
                 qPrintable(hqd.log()));
        // The silent client's address waits before it is let in again.
        HqClient silentAgain;
        QVERIFY(silentAgain.connectTo(hqd.port(), 5000, QHostAddress(QStringLiteral("127.0.0.2"))));
        QVERIFY(silentAgain.waitClosed(2000));
    }

    // SIGTERM: a client hears "TCPCLS", the log holds one line per request, the exit status is 0.
    void orderlyStop()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd;
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        HqClient client;
        QVERIFY(client.greet(hqd.port(), HqdRig::kCode));
        QVERIFY(client
                    .request(QStringLiteral("TK_ADD"),
                             saleData(QStringLiteral("202612-001"), QStringLiteral("A00001"), QStringLiteral("A00010"), 10))
                    ->status
                == QStringLiteral("00"));
        QCOMPARE(hqd.stop(), 0);
        const auto notice = client.waitReply(2000);
        QVERIFY(notice);
        QCOMPARE(notice->cmd, QStringLiteral("TCPCLS"));
        QVERIFY(client.waitClosed());
        const QString log = hqd.log();
        QVERIFY2(
            log.contains(QRegularExpression(QStringLiteral("<6> peer=\"127.0.0.1\" store=\"S001\" cmd=\"TK_ADD\" status=\"00\" "
                                                           "ms=\\d+ text=\"總部已新增票券銷售記錄: 10張\"\n"))),
            qPrintable(log));
        QVERIFY(!log.contains(HqTestDb::password()));
        QVERIFY(!log.contains(QStringLiteral("=\"") + HqdRig::kCode));
    }
};

QX_TEST_MAIN(TestHqdService)
#include "tst_hqdservice.moc"
