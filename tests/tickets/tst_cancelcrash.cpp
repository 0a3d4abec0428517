#include "saledb.h"
#include "killtrials.h"
#include "testmain.h"

#include <QTest>

namespace {

constexpr int kTrials = 20;
constexpr int kSeqLens = 6;
constexpr int kTickets = 110000;
constexpr qint64 kCancelled = 100000;
constexpr double kPrice = 500;
const QString kStart = QStringLiteral("A005001");
const QString kEnd = QStringLiteral("A105000");

// What a canceller left of the sale: "whole", "cancelled", or what is wrong with it. Headquarters' announcement of the
// cancellation is kept with it, or not at all.
QString outcome(SaleDb& db, const TKHRecord& sale)
{
    const qint64 announced = db.scalar(QStringLiteral("SELECT COUNT(*) FROM HQ_OUTBOX WHERE Command = 'TK_CAN'")).toLongLong();
    const qint64 rows =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_I WHERE TKBatch = '") + sale.TKBatch + QLatin1Char('\'')).toLongLong();
    const QStringList header =
        db.rows(QStringLiteral("SELECT TKCount, TKAmt FROM TK_H WHERE RNo = ") + QString::number(sale.RNo));
    const QString consistent = QString::number(rows) + QLatin1Char('|') + QString::number(double(rows) * kPrice, 'f', 0);
    const QString stored = header.value(0).section(QLatin1Char('|'), 0, 0) + QLatin1Char('|')
        + QString::number(header.value(0).section(QLatin1Char('|'), 1, 1).toDouble(), 'f', 0);
    if (stored != consistent)
        return QStringLiteral("broken: %1 ticket rows, header %2").arg(rows).arg(header.join(QLatin1Char(';')));
    if (rows == kTickets && announced == 0)
        return QStringLiteral("whole");
    if (rows == kTickets - kCancelled && announced == 1)
        return QStringLiteral("cancelled");
    return QStringLiteral("broken: %1 ticket rows, header %2").arg(rows).arg(header.join(QLatin1Char(';')));
}

// The canceller's arguments: cancel kStart..kEnd of `sale`, as the store of the sale, which keeps its announcement.
QStringList cancellerArgs(const SaleDb& db, const TKHRecord& sale)
{
    return {db.cntStr,         QString::number(sale.RNo), sale.CSNO, sale.TKBatch, sale.TKNoB.text(),
            sale.TKNoE.text(), QStringLiteral("500"),     kStart,    kEnd,         QString::number(kSeqLens),
            sale.StoreID};
}

}  // namespace

class TestCancelCrash : public QObject {
    Q_OBJECT
private slots:
    // The canceller is killed at a random moment of cancelling 100,000 of a sale's 110,000 tickets: each time the
    // sale's count and amount match the ticket rows it still has, and headquarters' announcement is kept exactly when
    // the cancellation was.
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
            return db.exec(QStringLiteral("DELETE FROM HQ_OUTBOX"))
                && db.exec(QStringLiteral("INSERT INTO TK_I SELECT * FROM TK_I_cancelled"))
                && db.exec(QStringLiteral("UPDATE TK_H SET TKCount = %1, TKAmt = %2 WHERE RNo = %3")
                               .arg(kTickets)
                               .arg(kTickets * kPrice, 0, 'f', 0)
                               .arg(sale.RNo));
        };

        // An undisturbed cancellation first: it tells how long the work takes.
        KillTrials trials(QStringLiteral(QX_SALECANCELLER), cancellerArgs(db, sale), "started", "cancelled");
        QVERIFY(trials.runUndisturbed());
        QCOMPARE(outcome(db, sale), QStringLiteral("cancelled"));
        QVERIFY(restore());

        for (int trial = 0; trial < kTrials; ++trial) {
            KillTrials::Kill kill;
            QVERIFY(trials.killOnce(kill));
            QVERIFY2(db.othersGone(), "the killed canceller's session did not end");
            const QString left = outcome(db, sale);
            // A kill after the commit leaves the range cancelled; one inside the work, the sale whole or cancelled.
            QVERIFY2(left == QStringLiteral("cancelled") || (kill.insideWrite && left == QStringLiteral("whole")),
                     qPrintable(trials.describe(kill, left)));
            if (left == QStringLiteral("cancelled"))
                QVERIFY(restore());
        }
        qInfo("%s", qPrintable(trials.summary()));
    }

    // The canceller killed at each fault point of its transaction: the kill lands there, inside the work, and the sale
    // stays whole, with neither an announcement nor a line of the application log.
    void killAtEachPointLeavesSaleWhole_data() { addKinds(); }
    void killAtEachPointLeavesSaleWhole()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A000001"), kTickets, kSeqLens, kPrice);
        KillTrials trials(QStringLiteral(QX_SALECANCELLER), cancellerArgs(db, sale), "started", "cancelled");
        for (const char* point : {"cancel-tickets-deleted", "cancel-before-commit"}) {
            const QString at = QString::fromLatin1(point) + QStringLiteral(": ");
            const QString ended = trials.endAt(point);
            QVERIFY2(ended == QStringLiteral("killed by SIGKILL"), qPrintable(at + ended));
            QVERIFY2(db.othersGone(), qPrintable(at + QStringLiteral("the killed canceller's session did not end")));
            const QString left = outcome(db, sale);
            QVERIFY2(left == QStringLiteral("whole"), qPrintable(at + left));
            QCOMPARE(db.count(QStringLiteral("xxAPLOG")), 0);
        }
    }
};

QX_TEST_MAIN(TestCancelCrash)
#include "tst_cancelcrash.moc"
