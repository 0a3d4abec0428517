// The real qxhqd killed while it stores a large sale: headquarters holds the whole sale or none of
// it, and the store that sends it again gets "00" and the sale once.
#include "hqclient.h"
#include "hqdprocess.h"
#include "hqlink/tksync.h"
#include "killtrials.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

namespace {

constexpr int kTrials = 8;
constexpr qint64 kTickets = 9999;
const QString kBatch = QStringLiteral("202612-901");

QString tkAdd()
{
    return HqdRig::tkAdd(HqdRig::sale(kBatch, QStringLiteral("A00001"), QStringLiteral("A09999"), int(kTickets)));
}

// The request sent and its reply, or why there was none.
QString send(quint16 port)
{
    HqClient client;
    if (!client.greet(port, HqdRig::kCode, 10000))
        return QStringLiteral("greeting refused");
    const auto reply = client.request(QStringLiteral("TK_ADD"), tkAdd(), 60000);
    return reply ? reply->status : QStringLiteral("no reply");
}

// "nothing", "whole", or what is wrong with ZHQ.
QString outcome(HqdRig& rig)
{
    const qint64 sales = rig.sales();
    const qint64 tickets = rig.tickets();
    if (sales == 0 && tickets == 0)
        return QStringLiteral("nothing");
    const qint64 own = rig.count(QStringLiteral("Select count(distinct TKNo) From TK_I Where TKBatch = '") + kBatch
                                 + QStringLiteral("' and StoreID = 'S001'"));
    if (sales == 1 && tickets == kTickets && own == kTickets)
        return QStringLiteral("whole");
    return QStringLiteral("broken: %1 sales, %2 tickets, %3 of the sale").arg(sales).arg(tickets).arg(own);
}

// Sessions of the service's account other than the rig's own; `inTransaction`: only those inside a transaction.
qint64 serviceSessions(HqdRig& rig, bool inTransaction)
{
    return rig.count(QStringLiteral("Select count(*) From pg_stat_activity Where usename = 'QXSA' and pid <> pg_backend_pid()")
                     + (inTransaction ? QStringLiteral(" and xact_start is not null") : QString()));
}

}  // namespace

class TestHqdCrash : public QObject {
    Q_OBJECT
private slots:
    void killedWhileStoring()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        // Undisturbed first: the sale is stored whole, and it tells how long storing takes.
        qint64 storing = 0;
        {
            HqdProcess hqd;
            QVERIFY2(hqd.running(), qPrintable(hqd.log()));
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(send(hqd.port()), QStringLiteral("00"));
            storing = clock.elapsed();
            QCOMPARE(outcome(rig), QStringLiteral("whole"));
            QVERIFY(rig.exec(QStringLiteral("Delete From TK_I")) && rig.exec(QStringLiteral("Delete From TK_H")));
        }

        const quint32 seed = KillTrials::seedOfRun();
        QRandomGenerator random(seed);
        int whole = 0;
        QStringList moments;
        for (int trial = 0; trial < kTrials; ++trial) {
            const QString at = QStringLiteral("seed %1, trial %2").arg(seed).arg(trial);
            HqdProcess hqd;
            QVERIFY2(hqd.running(), qPrintable(hqd.log()));
            QThread* store = QThread::create([port = hqd.port()] { send(port); });
            store->start();
            // The kill lands inside the service's write: its transaction is seen open first (on a machine fast enough
            // to store the sale between two looks, the kill comes after the commit, which the check below allows).
            QVERIFY2(QTest::qWaitFor([&] { return serviceSessions(rig, true) > 0 || rig.sales() > 0; }, 30000), qPrintable(at));
            const int delay = int(random.bounded(storing + 1));
            QTest::qSleep(delay);
            hqd.kill();
            QVERIFY(store->wait(70000));
            delete store;
            // The server ends the killed service's sessions (rolling back what was not committed) before ZHQ is read.
            QVERIFY2(QTest::qWaitFor([&] { return serviceSessions(rig, false) == 0; }, 30000), qPrintable(at));
            const QString left = outcome(rig);
            QVERIFY2(left == QStringLiteral("nothing") || left == QStringLiteral("whole"),
                     qPrintable(at + QStringLiteral(", killed %1 ms into the write: ").arg(delay) + left));
            whole += left == QStringLiteral("whole");
            moments << QString::number(delay);

            // The store sends it again to a service started anew: "00", and the sale once.
            HqdProcess again;
            QVERIFY2(again.running(), qPrintable(again.log()));
            QCOMPARE(send(again.port()), QStringLiteral("00"));
            QCOMPARE(outcome(rig), QStringLiteral("whole"));
            QVERIFY(rig.exec(QStringLiteral("Delete From TK_I")) && rig.exec(QStringLiteral("Delete From TK_H")));
        }
        qInfo("seed %u; storing takes %lld ms; killed %s ms into the write; %d of %d trials left the whole sale", seed, storing,
              qPrintable(moments.join(QLatin1Char(' '))), whole, kTrials);
    }

    // The service killed at each fault point of storing the sale: the kill lands there, inside the write, the store
    // hears no answer, headquarters holds nothing of the sale, and the store that sends it again gets "00" and the
    // sale once.
    void killedAtEachPoint_data()
    {
        QTest::addColumn<QByteArray>("point");
        for (const char* point : {"hq-sale-header-written", "ticket-rows-half-written", "hq-sale-before-commit"})
            QTest::newRow(point) << QByteArray(point);
    }
    void killedAtEachPoint()
    {
        QFETCH(QByteArray, point);
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        // The service takes the variable from this process's environment, as from systemd's; this process reaches no
        // point itself.
        qputenv("QX_CRASH_AT", point);
        HqdProcess hqd;
        qunsetenv("QX_CRASH_AT");
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        QCOMPARE(send(hqd.port()), QStringLiteral("no reply"));
        QCOMPARE(hqd.end(), QStringLiteral("killed by SIGKILL"));
        QVERIFY(QTest::qWaitFor([&] { return serviceSessions(rig, false) == 0; }, 30000));
        QCOMPARE(outcome(rig), QStringLiteral("nothing"));

        HqdProcess again;
        QVERIFY2(again.running(), qPrintable(again.log()));
        QCOMPARE(send(again.port()), QStringLiteral("00"));
        QCOMPARE(outcome(rig), QStringLiteral("whole"));
    }
};

QX_TEST_MAIN(TestHqdCrash)
#include "tst_hqdcrash.moc"
