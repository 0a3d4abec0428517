// Each store its own identity at headquarters: the real qxhqd over TLS with a certificate made for the test, store
// secrets made by its own command, and stores that greet with them, pinning the certificate.
#include "frame/storelink.h"
#include "hqclient.h"
#include "hqdprocess.h"
#include "storeoutbox.h"
#include "testfiles.h"
#include "testmain.h"
#include "tickets/storeannouncement.h"

#include <QTest>

namespace {

const QHostAddress kAddress2(QStringLiteral("127.0.0.2"));
const QHostAddress kAddress3(QStringLiteral("127.0.0.3"));
const QHostAddress kAddress4(QStringLiteral("127.0.0.4"));

QString statusAndText(const std::optional<framecodec::TcpReply>& reply)
{
    return reply ? reply->status + QLatin1Char(' ') + reply->text.trimmed() : QStringLiteral("no reply");
}

// The services here read the stores' secrets again every second.
const QString kRefresh = QStringLiteral("secret_refresh_secs=1\n");

// A client greeted as the store over TLS; null when the greeting was refused.
std::unique_ptr<HqClient> greeted(quint16 port, const QString& store, const QString& secret)
{
    auto client = std::make_unique<HqClient>();
    return statusAndText(client->greetAsStore(port, store, secret)).startsWith(QStringLiteral("00")) ? std::move(client)
                                                                                                     : nullptr;
}

}  // namespace

class TestHqdIdentity : public QObject {
    Q_OBJECT
private slots:
    // A store greeted under its name works on its own sales only: what another store's sale would change, or a sale
    // recorded in another store's name, is refused and headquarters keeps what it held.
    void requestsInAnotherStoresNameAreRefused()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        TestCertificate certificate;
        QVERIFY(certificate.made);
        HqdProcess hqd({}, 2, kRefresh, 0, &certificate);
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        const QString s1 = hqd.storeSecret({QStringLiteral("new"), QStringLiteral("S001")});
        const QString s2 = hqd.storeSecret({QStringLiteral("new"), QStringLiteral("S002")});
        QCOMPARE(s1.size(), 64);
        QVERIFY(s1 != s2);
        // The running service reads the new secrets within its refresh time.
        QVERIFY(hqd.waitForSecrets(0, 2));
        const auto second = greeted(hqd.port(), QStringLiteral("S002"), s2);
        QVERIFY2(second, qPrintable(hqd.log()));
        const TKHRecord theirs = HqdRig::sale(QStringLiteral("202612-006"), QStringLiteral("A00011"), QStringLiteral("A00020"),
                                              10, QStringLiteral("S002"));
        QCOMPARE(statusAndText(second->request(QStringLiteral("TK_ADD"), HqdRig::tkAdd(theirs))).left(2), QStringLiteral("00"));

        HqClient first;
        QCOMPARE(statusAndText(first.greetAsStore(hqd.port(), QStringLiteral("S001"), s1)),
                 QStringLiteral("00 總部TCP通訊服務已連線"));
        TKHRecord takenOver = theirs;
        takenOver.StoreID = QStringLiteral("S001");
        const TKHRecord inTheirName = HqdRig::sale(QStringLiteral("202612-007"), QStringLiteral("A00031"),
                                                   QStringLiteral("A00040"), 10, QStringLiteral("S002"));
        const struct {
            const char* what;
            QString command, data;
        } attacks[] = {
            {"delete", QStringLiteral("TK_DEL"), QStringLiteral("202612-006,S002")},
            {"record in their name", QStringLiteral("TK_ADD"), HqdRig::tkAdd(inTheirName)},
            {"take their sale over", QStringLiteral("TK_UPD"),
             tkUpdData(theirs.TKBatch, theirs.StoreID, takenOver, HqdRig::shown(takenOver))},
            {"cancel", QStringLiteral("TK_CAN"),
             tkCanData(theirs.TKBatch, theirs.StoreID, theirs.TKNoB, theirs.TKNoB, 9, *Money::fromNumber(900))},
            {"read their copy", QStringLiteral("TK_GET"), QStringLiteral("202612-006,S002")},
            {"read their summary", QStringLiteral("TK_SUM"), QStringLiteral("S002,2026-01-01,2026-12-31,")},
        };
        for (const auto& attack : attacks) {
            const auto reply = first.request(attack.command, attack.data);
            QVERIFY2(reply && reply->status == QStringLiteral("01") && reply->text.contains(QStringLiteral("本連線為店別 S001")),
                     qPrintable(QString::fromLatin1(attack.what) + QStringLiteral(": ") + statusAndText(reply)));
        }
        QCOMPARE(rig.count(QStringLiteral("SELECT count(*) FROM TK_H WHERE StoreID = 'S002'")), 1);
        QCOMPARE(rig.count(QStringLiteral("SELECT count(*) FROM TK_I WHERE StoreID = 'S002'")), 10);
        // Its own work goes on, on the same connection.
        const TKHRecord own = HqdRig::sale(QStringLiteral("202612-001"), QStringLiteral("A00051"), QStringLiteral("A00055"), 5);
        QCOMPARE(statusAndText(first.request(QStringLiteral("TK_ADD"), HqdRig::tkAdd(own))).left(2), QStringLiteral("00"));
        // It may hand one of its own sales to another store.
        TKHRecord handedOver = own;
        handedOver.StoreID = QStringLiteral("S002");
        QCOMPARE(statusAndText(first.request(QStringLiteral("TK_UPD"),
                                             tkUpdData(own.TKBatch, own.StoreID, handedOver, HqdRig::shown(handedOver))))
                     .left(2),
                 QStringLiteral("00"));
        QCOMPARE(rig.count(QStringLiteral("SELECT count(*) FROM TK_H WHERE StoreID = 'S002'")), 2);
        QCOMPARE(statusAndText(first.request(QStringLiteral("TK_DEL"), QStringLiteral("202612-001,S002"))).left(2),
                 QStringLiteral("01"));
    }

    // The clear and the shared code are for the listed addresses only; a store's secret is taken over TLS only.
    void clearTextOnlyFromListedAddresses()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        TestCertificate certificate;
        QVERIFY(certificate.made);
        HqdProcess hqd({}, 2, QStringLiteral("legacy_addresses=127.0.0.2"), 0, &certificate);
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        QVERIFY2(hqd.log().contains(QStringLiteral("plain TCP and the shared access code allowed from 127.0.0.2/32")),
                 qPrintable(hqd.log()));

        HqClient listed;
        QVERIFY(listed.connectTo(hqd.port(), 5000, kAddress2));
        QCOMPARE(statusAndText(listed.request(QStringLiteral("TCPCNT"), HqdRig::kCode)),
                 QStringLiteral("00 總部TCP通訊服務已連線"));

        HqClient plain;
        QVERIFY(plain.connectTo(hqd.port(), 5000, kAddress3));
        QCOMPARE(statusAndText(plain.request(QStringLiteral("TCPCNT"), HqdRig::kCode)),
                 QStringLiteral("99 總部TCP通訊服務須以加密連線"));
        QVERIFY(plain.waitClosed());

        HqClient sharedOverTls;
        QVERIFY(sharedOverTls.connectTls(hqd.port(), kAddress3));
        QCOMPARE(statusAndText(sharedOverTls.request(QStringLiteral("TCPCNT"), HqdRig::kCode)),
                 QStringLiteral("99 請以本店的店別與存取碼連線"));

        HqClient storeInTheClear;
        QVERIFY(storeInTheClear.connectTo(hqd.port(), 5000, kAddress2));
        QCOMPARE(statusAndText(storeInTheClear.request(QStringLiteral("TCPCNT"), QStringLiteral("S001,") + QString(64, u'0'))),
                 QStringLiteral("99 總部TCP通訊服務須以加密連線"));
    }

    // Guesses count per address and per store name across every connection, those opened earlier among them: one
    // address gets its five, another address of the store is still served, and the store's name is turned away only
    // after its own count, also after a restart.
    void guessesPerAddressAndPerStore()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        TestCertificate certificate;
        QVERIFY(certificate.made);
        const QString access = kRefresh + QStringLiteral("max_wrong_codes=5\nmax_wrong_per_store=8\nlockout_secs=600");
        auto hqd = std::make_unique<HqdProcess>(QStringLiteral("max_clients=100\nmax_clients_per_address=64"), 2, access, 0,
                                                &certificate);
        QVERIFY2(hqd->running(), qPrintable(hqd->log()));
        const QString secret = hqd->storeSecret({QStringLiteral("new"), QStringLiteral("S001")});
        const QString other = hqd->storeSecret({QStringLiteral("new"), QStringLiteral("S002")});
        QVERIFY(!secret.isEmpty() && !other.isEmpty());
        QVERIFY(hqd->waitForSecrets(0, 2));

        constexpr int kConnections = 64;
        std::vector<std::unique_ptr<HqClient>> clients;
        for (int i = 0; i < kConnections; ++i) {
            clients.push_back(std::make_unique<HqClient>());
            QVERIFY(clients.back()->connectTls(hqd->port(), kAddress2));
        }
        int compared = 0, lockedOut = 0;
        for (int i = 0; i < kConnections; ++i) {
            const QString guess = i == kConnections - 1 ? secret : QString(64, u'f');
            const auto reply = clients[size_t(i)]->request(QStringLiteral("TCPCNT"), QStringLiteral("S001,") + guess);
            QVERIFY(reply);
            QCOMPARE(reply->status, QStringLiteral("99"));
            compared += reply->text.trimmed() == QStringLiteral("存取碼錯誤");
            lockedOut += reply->text.trimmed() == QStringLiteral("存取碼錯誤次數過多,請稍後再試");
        }
        QCOMPARE(compared, 5);
        QCOMPARE(lockedOut, kConnections - 5);

        HqClient elsewhere;
        QCOMPARE(statusAndText(elsewhere.greetAsStore(hqd->port(), QStringLiteral("S001"), secret, kAddress3)).left(2),
                 QStringLiteral("00"));
        for (int i = 0; i < 3; ++i) {
            HqClient guesser;
            QCOMPARE(statusAndText(guesser.greetAsStore(hqd->port(), QStringLiteral("S001"), QString(64, u'e'), kAddress4)),
                     QStringLiteral("99 存取碼錯誤"));
        }
        const QString nameLocked = QStringLiteral("99 此店別存取碼錯誤次數過多,請稍後再試");
        HqClient afterEight;
        QCOMPARE(statusAndText(afterEight.greetAsStore(hqd->port(), QStringLiteral("S001"), secret, kAddress3)), nameLocked);
        HqClient otherStore;
        QCOMPARE(statusAndText(otherStore.greetAsStore(hqd->port(), QStringLiteral("S002"), other, kAddress3)).left(2),
                 QStringLiteral("00"));

        hqd->kill();
        hqd = std::make_unique<HqdProcess>(QString(), 2, access, 0, &certificate);
        QVERIFY2(hqd->running(), qPrintable(hqd->log()));
        HqClient afterRestart;
        QCOMPARE(statusAndText(afterRestart.greetAsStore(hqd->port(), QStringLiteral("S001"), secret, kAddress3)), nameLocked);
    }

    // A secret made again replaces the old one and a revoked one is gone: the running service ends the connections
    // greeted with it and turns its next greeting away.
    void revokedSecretEndsItsConnections()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        TestCertificate certificate;
        QVERIFY(certificate.made);
        HqdProcess hqd({}, 2, kRefresh, 0, &certificate);
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        const QString first = hqd.storeSecret({QStringLiteral("new"), QStringLiteral("S001")});
        QVERIFY(hqd.waitForSecrets(0, 1));
        const auto store = greeted(hqd.port(), QStringLiteral("S001"), first);
        QVERIFY(store);
        const QString second = hqd.storeSecret({QStringLiteral("new"), QStringLiteral("S001")});
        QVERIFY(hqd.waitForSecrets(1, 1));
        QVERIFY(store->waitClosed(10000));
        HqClient withOld;
        QCOMPARE(statusAndText(withOld.greetAsStore(hqd.port(), QStringLiteral("S001"), first)), QStringLiteral("99 存取碼錯誤"));
        const auto withNew = greeted(hqd.port(), QStringLiteral("S001"), second);
        QVERIFY(withNew);

        QCOMPARE(hqd.storeSecret({QStringLiteral("list")}).section(QLatin1Char('\t'), 0, 0), QStringLiteral("S001"));
        QVERIFY(hqd.storeSecret({QStringLiteral("revoke"), QStringLiteral("S001")}).isEmpty());
        QVERIFY(withNew->waitClosed(10000));
        QVERIFY2(hqd.log().contains(QStringLiteral("store secret changed or revoked")), qPrintable(hqd.log()));
        HqClient revoked;
        QCOMPARE(statusAndText(revoked.greetAsStore(hqd.port(), QStringLiteral("S001"), second)),
                 QStringLiteral("99 存取碼錯誤"));
        QVERIFY(hqd.storeSecret({QStringLiteral("list")}).isEmpty());
        // The secret itself is in no log and no table.
        QVERIFY(!hqd.log().contains(second));
        QCOMPARE(rig.count(QStringLiteral("SELECT count(*) FROM HQ_STORE_SECRET")), 0);
    }

    // A store's announcements reach headquarters over TLS under its own name; a service showing another certificate
    // than the pinned one is never sent the secret, and the error file says why.
    void storePinsHeadquartersCertificate_data()
    {
        QTest::addColumn<bool>("rightPin");
        QTest::newRow("pinned certificate") << true;
        QTest::newRow("another certificate") << false;
    }
    void storePinsHeadquartersCertificate()
    {
        QFETCH(bool, rightPin);
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        TestCertificate certificate;
        TestCertificate impostor;
        QVERIFY(certificate.made && impostor.made);
        HqdProcess hqd({}, 2, kRefresh, 0, &certificate);
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        StoreLink link;
        link.storeId = QStringLiteral("S001");
        link.secret = hqd.storeSecret({QStringLiteral("new"), QStringLiteral("S001")});
        link.certSha256 = rightPin ? certificate.sha256 : impostor.sha256;
        StoreOutbox store;
        QVERIFY(store.ready);
        QString error;
        QVERIFY2(link.write(StoreLink::fileIn(store.home.ctx.homeDir), error), qPrintable(error));
        QVERIFY(store.sell(QStringLiteral("A00101"), 5).RNo > 0);
        QVERIFY(hqd.waitForSecrets(0, 1));
        const auto greetings = [&hqd] { return hqd.log().count(QStringLiteral("cmd=\"TCPCNT\"")); };
        const qsizetype greetingsBefore = greetings();
        const OutboxSender::Outcome outcome = store.sender->run(store.at(hqd.port()), 10000);
        if (rightPin) {
            QCOMPARE(outcome.delivered, 1);
            QCOMPARE(rig.count(QStringLiteral("SELECT count(*) FROM TK_I WHERE StoreID = 'S001'")), 5);
            return;
        }
        QCOMPARE(outcome.stop, OutboxSender::Stop::Unreached);
        QCOMPARE(store.sender->counts().waiting, 1);
        QVERIFY(readBig5(store.home.ctx.gErrFile).contains(QStringLiteral("總部的憑證與本店設定的不符")));
        // The store's greeting never reached the service.
        QCOMPARE(greetings(), greetingsBefore);
    }
};

QX_TEST_MAIN(TestHqdIdentity)
#include "tst_hqdidentity.moc"
