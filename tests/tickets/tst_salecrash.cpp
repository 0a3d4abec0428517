#include "saledb.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

namespace {

constexpr int kTrials = 20;
const QString kFirst = QStringLiteral("A000001");
const QString kLast = QStringLiteral("A100000");
constexpr qint64 kTickets = 100000;

// What one writer left behind: "nothing", "whole" (the sale, its tickets and its one kept
// announcement), or what is wrong with it.
QString outcome(SaleDb& db)
{
    const qint64 sales = db.count(QStringLiteral("TK_H"));
    const qint64 tickets = db.count(QStringLiteral("TK_I"));
    const qint64 kept = db.count(QStringLiteral("HQ_OUTBOX"));
    if (sales == 0 && tickets == 0 && kept == 0)
        return QStringLiteral("nothing");
    const qint64 own =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_I WHERE TKBatch = (SELECT TKBatch FROM TK_H)")).toLongLong();
    const qint64 numbers = db.scalar(QStringLiteral("SELECT COUNT(DISTINCT TKNo) FROM TK_I")).toLongLong();
    const qint64 announced =
        db.scalar(
              QStringLiteral("SELECT COUNT(*) FROM HQ_OUTBOX WHERE Command = 'TK_ADD' AND TKBatch = (SELECT TKBatch FROM TK_H)"))
            .toLongLong();
    if (sales == 1 && tickets == kTickets && own == kTickets && numbers == kTickets && kept == 1 && announced == 1)
        return QStringLiteral("whole");
    return QStringLiteral("broken: %1 sales, %2 tickets, %3 of the sale, %4 numbers, %5 kept announcements, %6 of the sale")
        .arg(sales)
        .arg(tickets)
        .arg(own)
        .arg(numbers)
        .arg(kept)
        .arg(announced);
}

bool clear(SaleDb& db)
{
    return db.exec(QStringLiteral("DELETE FROM TK_I")) && db.exec(QStringLiteral("DELETE FROM TK_H"))
        && db.exec(QStringLiteral("DELETE FROM HQ_OUTBOX"));
}

}  // namespace

class TestSaleCrash : public QObject {
    Q_OBJECT
private slots:
    // The writer is killed at a random moment of a 100,000-ticket sale: each time the database
    // holds the whole sale with its announcement for headquarters, or nothing of it.
    void killedWriterLeavesWholeSaleOrNothing_data() { addKinds(); }
    void killedWriterLeavesWholeSaleOrNothing()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        const QStringList args{db.cntStr, kFirst, kLast, QStringLiteral("6")};
        TKHRecord batch;
        batch.CSNO = QStringLiteral("C1");
        batch.TKType = QStringLiteral("G500");
        batch.TKNoB = kFirst;
        batch.TKNoE = kLast;
        QVERIFY(db.issue(batch));

        // An undisturbed sale first: it must come out whole, and it tells how long writing takes.
        QProcess writer;
        QElapsedTimer clock;
        writer.start(QStringLiteral(QX_SALEWRITER), args);
        QVERIFY(writer.waitForReadyRead(30000));
        clock.start();
        QVERIFY(writer.waitForFinished(120000));
        const qint64 writing = clock.elapsed();
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(outcome(db), QStringLiteral("whole"));
        QVERIFY(clear(db));

        const quint32 seed = qEnvironmentVariableIsSet("QX_CRASH_SEED") ? quint32(qEnvironmentVariableIntValue("QX_CRASH_SEED"))
                                                                        : QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int whole = 0;
        QStringList moments;
        for (int trial = 0; trial < kTrials; ++trial) {
            // Mostly while the rows are written, now and then just after the commit.
            const int delay = int(random.bounded(writing * 3 / 2 + 1));
            writer.start(QStringLiteral(QX_SALEWRITER), args);
            QVERIFY(writer.waitForReadyRead(30000));
            QTest::qSleep(delay);
            writer.kill();
            QVERIFY(writer.waitForFinished(30000));
            const QString left = outcome(db);
            QVERIFY2(left == QStringLiteral("nothing") || left == QStringLiteral("whole"),
                     qPrintable(
                         QStringLiteral("seed %1, trial %2, killed after %3 ms: %4").arg(seed).arg(trial).arg(delay).arg(left)));
            if (left == QStringLiteral("whole")) {
                ++whole;
                QVERIFY(clear(db));
            }
            moments << QString::number(delay);
        }
        qInfo("seed %u; writing takes %lld ms; killed after %s ms; %d of %d trials left the whole sale", seed, writing,
              qPrintable(moments.join(QLatin1Char(' '))), whole, kTrials);
    }
};

QX_TEST_MAIN(TestSaleCrash)
#include "tst_salecrash.moc"
