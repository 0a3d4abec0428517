#include "saledb.h"
#include "killtrials.h"
#include "testmain.h"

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

// Issues the range the writer sells as a batch.
bool issueWritersRange(SaleDb& db)
{
    TKHRecord batch;
    batch.CSNO = QStringLiteral("C1");
    batch.TKType = QStringLiteral("G500");
    batch.TKNoB = TicketNo(kFirst);
    batch.TKNoE = TicketNo(kLast);
    return db.issue(batch);
}

QStringList writerArgs(const SaleDb& db)
{
    return {db.cntStr, kFirst, kLast, QStringLiteral("6")};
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
        QVERIFY(issueWritersRange(db));

        // An undisturbed sale first: it must come out whole, and it tells how long writing takes.
        KillTrials trials(QStringLiteral(QX_SALEWRITER), writerArgs(db), "writing", "recorded");
        QVERIFY(trials.runUndisturbed());
        QCOMPARE(outcome(db), QStringLiteral("whole"));
        QVERIFY(clear(db));

        for (int trial = 0; trial < kTrials; ++trial) {
            KillTrials::Kill kill;
            QVERIFY(trials.killOnce(kill));
            QVERIFY2(db.othersGone(), "the killed writer's session did not end");
            const QString left = outcome(db);
            // A kill after the commit leaves the whole sale; one inside the write, the whole sale or nothing.
            QVERIFY2(left == QStringLiteral("whole") || (kill.insideWrite && left == QStringLiteral("nothing")),
                     qPrintable(trials.describe(kill, left)));
            if (left == QStringLiteral("whole"))
                QVERIFY(clear(db));
        }
        qInfo("%s", qPrintable(trials.summary()));
    }

    // The writer killed at each fault point of the sale's transaction: the kill lands there, inside the write, and
    // the database holds nothing of the sale.
    void killAtEachPointLeavesNothing_data() { addKinds(); }
    void killAtEachPointLeavesNothing()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        QVERIFY(issueWritersRange(db));
        KillTrials trials(QStringLiteral(QX_SALEWRITER), writerArgs(db), "writing", "recorded");
        for (const char* point : {"sale-header-written", "ticket-rows-half-written", "sale-before-commit"}) {
            const QString at = QString::fromLatin1(point) + QStringLiteral(": ");
            const QString ended = trials.endAt(point);
            QVERIFY2(ended == QStringLiteral("killed by SIGKILL"), qPrintable(at + ended));
            QVERIFY2(db.othersGone(), qPrintable(at + QStringLiteral("the killed writer's session did not end")));
            const QString left = outcome(db);
            QVERIFY2(left == QStringLiteral("nothing"), qPrintable(at + left));
        }
    }
};

QX_TEST_MAIN(TestSaleCrash)
#include "tst_salecrash.moc"
