#include "saledb.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

namespace {

constexpr int kTrials = 20;
constexpr int kSeqLens = 6;
constexpr int kTickets = 110000;
constexpr qint64 kCancelled = 100000;
constexpr double kPrice = 500;
const QString kStart = QStringLiteral("A005001");
const QString kEnd = QStringLiteral("A105000");

// What a canceller left of the sale: "whole", "cancelled", or what is wrong with it.
QString outcome(SaleDb& db, const TKHRecord& sale)
{
    const qint64 rows =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_I WHERE TKBatch = '") + sale.TKBatch + QLatin1Char('\'')).toLongLong();
    const QStringList header =
        db.rows(QStringLiteral("SELECT TKCount, TKAmt FROM TK_H WHERE RNo = ") + QString::number(sale.RNo));
    const QString consistent = QString::number(rows) + QLatin1Char('|') + QString::number(double(rows) * kPrice, 'f', 0);
    const QString stored = header.value(0).section(QLatin1Char('|'), 0, 0) + QLatin1Char('|')
        + QString::number(header.value(0).section(QLatin1Char('|'), 1, 1).toDouble(), 'f', 0);
    if (stored != consistent)
        return QStringLiteral("broken: %1 ticket rows, header %2").arg(rows).arg(header.join(QLatin1Char(';')));
    if (rows == kTickets)
        return QStringLiteral("whole");
    if (rows == kTickets - kCancelled)
        return QStringLiteral("cancelled");
    return QStringLiteral("broken: %1 ticket rows, header %2").arg(rows).arg(header.join(QLatin1Char(';')));
}

// PostgreSQL ends the work of a killed client on its own, when it notices; until then its transaction is open.
bool othersGone(SaleDb& db)
{
    if (db.kind != QStringLiteral("postgres"))
        return true;
    for (int wait = 0; wait < 600; ++wait) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                     "AND backend_type = 'client backend' AND pid <> pg_backend_pid()"))
                .toLongLong()
            == 0)
            return true;
        QTest::qSleep(50);
    }
    return false;
}

}  // namespace

class TestCancelCrash : public QObject {
    Q_OBJECT
private slots:
    // The canceller is killed at a random moment of cancelling 100,000 of a sale's 110,000 tickets: each time the
    // sale's count and amount match the ticket rows it still has.
    void killedCancellerLeavesSaleConsistent_data() { addKinds(); }
    void killedCancellerLeavesSaleConsistent()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A000001"), kTickets, kSeqLens, kPrice);
        QCOMPARE(outcome(db, sale), QStringLiteral("whole"));
        const QString range = QStringLiteral(" FROM TK_I WHERE TKBatch = '") + sale.TKBatch + QStringLiteral("' AND TKNo >= '")
            + kStart + QStringLiteral("' AND TKNo <= '") + kEnd + QLatin1Char('\'');
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE TK_I_cancelled AS SELECT *") + range));
        const auto restore = [&] {
            return db.exec(QStringLiteral("INSERT INTO TK_I SELECT * FROM TK_I_cancelled"))
                && db.exec(QStringLiteral("UPDATE TK_H SET TKCount = %1, TKAmt = %2 WHERE RNo = %3")
                               .arg(kTickets)
                               .arg(kTickets * kPrice, 0, 'f', 0)
                               .arg(sale.RNo));
        };
        const QStringList args{db.cntStr,  QString::number(sale.RNo), sale.CSNO, sale.TKBatch, sale.TKNoB,
                               sale.TKNoE, QStringLiteral("500"),     kStart,    kEnd,         QString::number(kSeqLens)};

        // An undisturbed cancellation first: it tells how long the work takes.
        QProcess canceller;
        QElapsedTimer clock;
        canceller.start(QStringLiteral(QX_SALECANCELLER), args);
        QVERIFY(canceller.waitForReadyRead(30000));
        clock.start();
        QVERIFY(canceller.waitForFinished(120000));
        const qint64 working = clock.elapsed();
        QCOMPARE(canceller.exitCode(), 0);
        QCOMPARE(outcome(db, sale), QStringLiteral("cancelled"));
        QVERIFY(restore());

        const quint32 seed = qEnvironmentVariableIsSet("QX_CRASH_SEED") ? quint32(qEnvironmentVariableIntValue("QX_CRASH_SEED"))
                                                                        : QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int cancelled = 0;
        QStringList moments;
        for (int trial = 0; trial < kTrials; ++trial) {
            // Mostly while the rows go, now and then just after the commit.
            const int delay = int(random.bounded(working * 3 / 2 + 1));
            canceller.start(QStringLiteral(QX_SALECANCELLER), args);
            QVERIFY(canceller.waitForReadyRead(30000));
            QTest::qSleep(delay);
            canceller.kill();
            QVERIFY(canceller.waitForFinished(30000));
            QVERIFY2(othersGone(db), "the killed canceller's session did not end");
            const QString left = outcome(db, sale);
            QVERIFY2(left == QStringLiteral("whole") || left == QStringLiteral("cancelled"),
                     qPrintable(
                         QStringLiteral("seed %1, trial %2, killed after %3 ms: %4").arg(seed).arg(trial).arg(delay).arg(left)));
            if (left == QStringLiteral("cancelled")) {
                ++cancelled;
                QVERIFY(restore());
            }
            moments << QString::number(delay);
        }
        qInfo("seed %u; cancelling takes %lld ms; killed after %s ms; %d of %d trials left the range cancelled", seed, working,
              qPrintable(moments.join(QLatin1Char(' '))), cancelled, kTrials);
    }
};

QX_TEST_MAIN(TestCancelCrash)
#include "tst_cancelcrash.moc"
