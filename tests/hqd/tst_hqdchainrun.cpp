// A chain of stores working as stores do while headquarters' service is killed: four stores, each with its own
// SQLite database, make random sales, corrections (another telephone, "X" on and off, a move to another store and
// back), partial cancellations, deletions and sales of freed tickets, each followed by a send of what waits, while the
// real qxhqd is killed with SIGKILL at random moments of its exchanges and once kept down. Once every store's outbox
// is empty, headquarters holds every store's sales and tickets row for row, nothing was refused, and the
// reconciliation finds no difference.
//
// Sizes: QX_CHAIN_OPERATIONS per store (default 60), QX_CHAIN_KILLS (default 2), QX_CHAIN_DOWN_SECS (default 2), and
// QX_CHAIN_SEED (default 20261214) to choose the operations.
#include "comparablerows.h"
#include "hqdprocess.h"
#include "hqlink/bassocket.h"
#include "hqlink/hqsummary.h"
#include "storeoutbox.h"
#include "testmain.h"
#include "tickets/cancelsale.h"
#include "tickets/hqoutbox.h"
#include "tickets/salesummaryquery.h"
#include "tickets/updatesale.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <map>

namespace {

// Reads a whole-number size from the environment, keeping `fallback` when the variable is unset,
// not a number or negative: QX_CHAIN_KILLS=0 gives no kills, while "-3" or "abc" gives the
// default.
int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= 0 ? value : fallback;
}

// One store: its database and outbox, its stretch of the issue batch, and what it did.
struct ChainStore {
    // Each store has its own StoreOutbox database and a stretch of 2400 numbers starting at
    // region*2400+1. Region 0 starts at A00001 and region 3 at A07201. Since operate() sells at
    // most first+2379 plus 19, a store's last ticket is at most first+2398, so the stretches never
    // overlap and stay inside C1's A00001-A09999.
    ChainStore(const QString& storeId, int region, quint32 seed)
        : outbox(std::make_unique<StoreOutbox>())
        , id(storeId)
        , first(region * 2400 + 1)
        , rng(seed)
    {
        // StoreOutbox sets the store to S001, so this overrides it; every sale and outbox entry of
        // this store then carries its own id.
        outbox->home.ctx.gStoreID = id;
    }
    AppContext& ctx() { return outbox->home.ctx; }
    const QSqlDatabase& db() { return outbox->home.ctx.gConn; }
    // The id a sale takes when it is moved to another store: S002 gives S002X. The final
    // comparison counts rows under either id as this store's.
    QString away() const { return id + QLatin1Char('X'); }

    std::unique_ptr<StoreOutbox> outbox;
    QString id;
    int first;
    QRandomGenerator rng;
    // A tally of each kind of outcome. The tallies of all stores are summed and logged at the end.
    std::map<QString, int> done;
    // Inclusive number pairs such as {120, 125}. Ranges are added when an X correction, a partial
    // cancellation or a deletion frees tickets, and taken out when they are sold again.
    QList<std::pair<int, int>> freed;  // ranges whose tickets were given back
};

// 98 gives A00098; the number is zero-padded to five digits after the letter.
TicketNo numberOf(int n)
{
    return TicketNo(QStringLiteral("A%1").arg(n, 5, 10, QLatin1Char('0')));
}

struct SaleRow {
    qint64 rno = 0;
    QString storeId, remark;
    TicketNo first, last;
    int count = 0;
};

// On a failed query the list is empty, and operate() then records a new sale instead of picking
// one.
QList<SaleRow> salesOf(ChainStore& s)
{
    QSqlQuery q;
    Failure failure;
    QList<SaleRow> rows;
    if (!sqlexec::run(s.db(), QStringLiteral("SELECT RNo, StoreID, Remark, TKNoB, TKNoE, TKCount FROM TK_H ORDER BY RNo"), q,
                      failure))
        return rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), TicketNo(q.value(3).toString()),
                     TicketNo(q.value(4).toString()), q.value(5).toInt()});
    return rows;
}

// Starts from HqdRig::sale's fixed fields (price 500, valid date, customer) and overwrites what a
// correction or cancellation reads from the stored row. TKDateS keeps only the first ten
// characters, parsed as ISO. When no row has `rno`, the default record with RNo 0 is returned.
TKHRecord storedSale(ChainStore& s, qint64 rno)
{
    QSqlRecord r;
    Failure failure;
    TKHRecord sale;
    if (!sqlexec::oneRecord(s.db(), QStringLiteral("SELECT * FROM TK_H WHERE RNo = ") + QString::number(rno), r, failure))
        return sale;
    sale = HqdRig::sale(r.value(QStringLiteral("TKBatch")).toString(), r.value(QStringLiteral("TKNoB")).toString(),
                        r.value(QStringLiteral("TKNoE")).toString(), r.value(QStringLiteral("TKCount")).toInt(),
                        r.value(QStringLiteral("StoreID")).toString());
    sale.RNo = rno;
    sale.CSNO = r.value(QStringLiteral("CSNO")).toString();
    sale.TKDateS = StoredDate(QDate::fromString(r.value(QStringLiteral("TKDateS")).toString().left(10), Qt::ISODate));
    sale.TKAmt = *Money::fromNumber(r.value(QStringLiteral("TKAmt")).toDouble());
    sale.TEL1 = r.value(QStringLiteral("TEL1")).toString();
    sale.Remark = r.value(QStringLiteral("Remark")).toString();
    return sale;
}

// Sells `count` tickets from number `from`: from 120, count 3 sells A00120-A00122 with an empty
// sale number. The outcome is tallied under `what` only when the sale was recorded.
void record(ChainStore& s, int from, int count, const char* what)
{
    TKHRecord sale = HqdRig::sale(QString(), numberOf(from).text(), numberOf(from + count - 1).text(), count, s.id);
    KeptAnnouncement kept{HqdRig::shown(sale)};
    EntryCheck refusal;
    const RecordOutcome outcome = recordSale(s.ctx(), s.db(), sale, QString(), 5, &refusal, {}, &kept);
    ++s.done[outcome == RecordOutcome::Recorded ? what : "record refused by the store"];
}

// A sale found under another id is always moved back to this store. Otherwise one of three
// corrections is chosen at random.
void correct(ChainStore& s, const SaleRow& row)
{
    TKHRecord sale = storedSale(s, row.rno);
    const char* what = "correct: telephone";
    if (row.storeId != s.id) {
        sale.StoreID = s.id;
        what = "correct: moved back";
    } else {
        switch (s.rng.bounded(3)) {
        case 0:
            sale.TEL1 = QStringLiteral("02-%1,%2").arg(s.rng.bounded(10000)).arg(s.rng.bounded(100));
            break;
        case 1:
            // Toggles the X remark: a sale marked X gets "again", and any other sale gets "X".
            sale.Remark = row.remark == QStringLiteral("X") ? QStringLiteral("again") : QStringLiteral("X");
            what = row.remark == QStringLiteral("X") ? "correct: X off" : "correct: X on";
            break;
        default:
            sale.StoreID = s.away();
            what = "correct: moved to another store";
        }
    }
    // The version read here goes to updateSale. When it cannot be read, the correction is skipped
    // and nothing is tallied.
    Failure failure;
    std::optional<QByteArray> version;
    if (!saleVersion(s.db(), row.rno, version, failure) || !version)
        return;
    KeptAnnouncement kept{HqdRig::shown(sale)};
    const CorrectionOutcome outcome = updateSale(s.ctx(), s.db(), sale, *version, &kept);
    ++s.done[outcome.corrected() ? what : "correction refused by the store"];
    // Only a newly set X frees the sale's tickets. mid(1) drops the letter, so A00120-A00125 adds
    // {120, 125} for a later resale.
    if (outcome.corrected() && sale.Remark == QStringLiteral("X") && row.remark != QStringLiteral("X"))
        s.freed.append({row.first.text().mid(1).toInt(), row.last.text().mid(1).toInt()});
}

// Cancels one to three adjacent tickets, clipped at the sale's end. For a sale of 120-125 with
// start 124 and an extra 2, the end is min(125, 126) = 125.
void cancelPart(ChainStore& s, const SaleRow& row)
{
    const int first = row.first.text().mid(1).toInt();
    const int last = row.last.text().mid(1).toInt();
    const int start = first + int(s.rng.bounded(last - first + 1));
    const int end = qMin(last, start + int(s.rng.bounded(3)));
    const TKHRecord sale = storedSale(s, row.rno);
    SaleToCancel cancel{QString::number(row.rno), sale.CSNO, sale.TKBatch, row.first, row.last, sale.TKPrice.text()};
    // The store's own check comes first; a refused range is tallied and nothing is cancelled.
    const CancelCheck range = checkCancel(s.ctx(), s.db(), cancel, numberOf(start).text(), numberOf(end).text(), 5);
    if (range.outcome != CancelCheck::Accepted) {
        ++s.done["cancel refused by the store"];
        return;
    }
    qint64 kept = 0;
    const bool done = cancelTickets(s.ctx(), s.db(), cancel, range, &kept).outcome == CancelCheck::Accepted;
    ++s.done[done ? "cancel part" : "cancel refused by the store"];
    if (done)
        s.freed.append({start, end});
}

// Of 100 choices, 0-34 record a new sale and 35-49 resell a freed range when there is one. The
// remaining choices pick a stored sale: up to 74 correct it, up to 89 cancel part of it and 90-99
// delete it. When 35-49 finds nothing freed, that choice also falls through to a correction.
void operate(ChainStore& s)
{
    const QList<SaleRow> sales = salesOf(s);
    const int choice = int(s.rng.bounded(100));
    if (choice < 35 || sales.isEmpty()) {
        record(s, s.first + int(s.rng.bounded(2380)), 1 + int(s.rng.bounded(20)), "record");
        return;
    }
    if (choice < 50 && !s.freed.isEmpty()) {
        // takeAt removes the range, so the same freed numbers are offered for sale only once.
        const auto [from, to] = s.freed.takeAt(int(s.rng.bounded(s.freed.size())));
        record(s, from, to - from + 1, "resell freed tickets");
        return;
    }
    const SaleRow& row = sales[int(s.rng.bounded(sales.size()))];
    // Only a sale of this store is cancelled or deleted here: headquarters hears of nothing else.
    if (choice < 75 || row.storeId != s.id) {
        correct(s, row);
    } else if (choice < 90) {
        cancelPart(s, row);
    } else {
        TKHRecord sale = storedSale(s, row.rno);
        const bool removed = s.outbox->remove(sale);
        ++s.done[removed ? "delete" : "delete refused by the store"];
        if (removed)
            s.freed.append({row.first.text().mid(1).toInt(), row.last.text().mid(1).toInt()});
    }
}

}  // namespace

class TestHqdChainRun : public QObject {
    Q_OBJECT
private slots:
    void chainOfStores()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        const int operations = setting("QX_CHAIN_OPERATIONS", 60);
        const int kills = setting("QX_CHAIN_KILLS", 2);
        const int downSecs = setting("QX_CHAIN_DOWN_SECS", 2);
        // One seed by default, so that a run of the suite replays the same operations; QX_CHAIN_SEED tries others.
        const quint32 seed = quint32(setting("QX_CHAIN_SEED", 20261214));
        qInfo("seed %u: QX_CHAIN_SEED=%u replays this run", seed, seed);
        // Kill delays come from their own generator, so each store's operations, seeded with
        // seed+k, stay the same however the kills fall.
        QRandomGenerator plan(seed);

        std::vector<std::unique_ptr<ChainStore>> stores;
        for (int k = 0; k < 4; ++k) {
            stores.push_back(std::make_unique<ChainStore>(QStringLiteral("S00%1").arg(k + 1), k, seed + quint32(k)));
            QVERIFY(stores.back()->outbox->ready);
        }
        auto hqd = std::make_unique<HqdProcess>();
        QVERIFY2(hqd->running(), qPrintable(hqd->log()));
        // Restarted services reuse this port, so each store's outbox target stays valid across
        // kills.
        const quint16 port = hqd->port();

        // When the kills land, in store operations; the last one keeps the service down while the stores go on.
        const int total = operations * int(stores.size());
        QList<int> killAt;
        for (int i = 0; i < kills; ++i)
            killAt << (total * (i + 1)) / (kills + 1);
        // With no kills this is -1, which no operation index matches.
        const int longDown = kills > 0 ? killAt.last() : -1;
        QElapsedTimer downFor;
        int killed = 0;

        for (int n = 0; n < total; ++n) {
            ChainStore& s = *stores[size_t(n % stores.size())];
            operate(s);
            // downFor runs only while the service is down. Sends made meanwhile fail and stay in
            // the outbox until the restart once downSecs have passed.
            if (!hqd && downFor.elapsed() >= downSecs * 1000) {
                hqd = std::make_unique<HqdProcess>(QString(), 2, QString(), port);
                QVERIFY2(hqd->running(), qPrintable(hqd->log()));
            }
            if (hqd && killAt.contains(n)) {
                // The kill lands at a random moment of the send that follows.
                HqdProcess* victim = hqd.get();
                QTimer timer;
                timer.setSingleShot(true);
                QObject::connect(&timer, &QTimer::timeout, [victim] { victim->kill(); });
                timer.start(int(plan.bounded(40)));
                s.outbox->sender->run(s.outbox->at(port), 3000);
                timer.stop();
                // The service is killed again after the send in case the timer did not fire within
                // it. The service is then either kept down or restarted on the same port.
                victim->kill();
                ++killed;
                if (n == longDown) {
                    hqd.reset();
                    downFor.start();
                } else {
                    hqd = std::make_unique<HqdProcess>(QString(), 2, QString(), port);
                    QVERIFY2(hqd->running(), qPrintable(hqd->log()));
                }
                // The send made during the kill stands in for this operation's ordinary send.
                continue;
            }
            s.outbox->sender->run(s.outbox->at(port), 3000);
        }
        // If the run ended while the service was down, the rest of the down time is waited out;
        // qMax keeps the wait from going negative.
        if (!hqd) {
            QTest::qWait(int(qMax<qint64>(0, downSecs * 1000 - downFor.elapsed())));
            hqd = std::make_unique<HqdProcess>(QString(), 2, QString(), port);
            QVERIFY2(hqd->running(), qPrintable(hqd->log()));
        }

        // Every outbox drained: each run sends what its store kept.
        QElapsedTimer drain;
        drain.start();
        // At most 20 rounds, each letting every store send for up to 60 s, ending early once no
        // store has anything waiting.
        for (int round = 0; round < 20; ++round) {
            qint64 waiting = 0;
            for (auto& s : stores) {
                s->outbox->sender->run(s->outbox->at(port), 60000);
                waiting += s->outbox->sender->counts().waiting;
            }
            if (waiting == 0)
                break;
        }
        std::map<QString, int> done;
        for (auto& s : stores) {
            QCOMPARE(s->outbox->sender->counts().waiting, 0);
            QList<OutboxEntry> refused;
            Failure failure;
            // Any refused entry is logged with its command, data and failure before the count
            // check fails the test.
            QVERIFY(hqoutbox::refused(s->db(), 0, 100, refused, failure));
            for (const OutboxEntry& e : std::as_const(refused))
                qWarning("%s refused: %s %s: %s", qPrintable(s->id), qPrintable(e.command), qPrintable(e.data),
                         qPrintable(e.lastFailure));
            QCOMPARE(refused.size(), 0);
            for (const auto& [what, count] : s->done)
                done[what] += count;
        }
        for (const auto& [what, count] : done)
            qInfo("%5d %s", count, qPrintable(what));
        qInfo("%d kills (one kept down %d s); drained in %lld ms", killed, downSecs, drain.elapsed());

        // Row for row, and the reconciliation of each store finds nothing.
        int compared = 0;
        for (auto& s : stores) {
            // For S001 this gives WHERE StoreID IN ('S001', 'S001X'). Sales moved away still
            // belong to the store's own database, so headquarters must list them too.
            const QString ofStore = QStringLiteral(" WHERE StoreID IN ('%1', '%2')").arg(s->id, s->away());
            QCOMPARE(comparableRows(rig.db.db(), kComparedSales + ofStore), comparableRows(s->db(), kComparedSales));
            const QStringList tickets = comparableRows(s->db(), kComparedTickets);
            QCOMPARE(comparableRows(rig.db.db(), kComparedTickets + ofStore), tickets);
            compared += int(tickets.size());

            // Only the store is set in the range. The store's own summary is compared with the one
            // headquarters returns over the sender's link, and no difference may remain.
            SummaryRange range;
            range.storeId = s->id;
            QList<SaleSummary> own, theirs;
            Failure failure;
            QVERIFY(salesSummary(s->db(), range, own, failure));
            HqLink& link = s->outbox->sender->link();
            QVERIFY(basSOCKET_Connect_TCPSrv(link, QStringLiteral("127.0.0.1"), QString::number(port)));
            QString error;
            QVERIFY2(fetchHqSummary(link, HqLink::kHeader, range, theirs, error), qPrintable(error));
            link.socket().abort();
            QCOMPARE(compareSales(own, theirs).size(), 0);
        }
        qInfo("%d ticket rows compared", compared);
    }
};

QX_TEST_MAIN(TestHqdChainRun)
#include "tst_hqdchainrun.moc"
