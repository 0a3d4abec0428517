/*
 * For one stored sale, builds the announcements that rebuild headquarters' copy of it and queues
 * them in HQ_OUTBOX inside one write transaction, so all of them are kept or none. The sale is
 * read through readSaleCopy, and gapsOf compares its range against the held ticket rows. The sale
 * is then announced over its whole range, each gap is cancelled, and a final TK_UPD restores the
 * stored fields.
 */
#include "tickets/salerepair.h"
#include "frame/appcontext.h"
#include "values/datetext.h"
#include "db/sqlexec.h"
#include "db/writelock.h"
#include "tickets/storeannouncement.h"
#include "tickets/hqoutbox.h"
#include "tickets/salecopy.h"
#include "values/ticketrange.h"

namespace {

// The sub-ranges of first..last that hold no ticket row of the sale: what its cancellations took back.
bool gapsOf(const SaleCopy& copy, int seqLens, QList<std::pair<TicketNo, TicketNo>>& gaps, Failure& failure)
{
    const TKHRecord& sale = copy.sale;
    const std::optional<TicketNumbers> numbers = TicketNumbers::of(sale.TKNoB, seqLens);
    const std::optional<qint64> whole = rangeCount(sale.TKNoB, sale.TKNoE, seqLens);
    if (!numbers || !whole || *whole < 1) {
        failure = Failure::of(failurecode::kInvalidCall,
                              QStringLiteral("the sale ") + sale.TKBatch + QStringLiteral(" numbers no tickets: ")
                                  + sale.TKNoB.text() + QLatin1Char('-') + sale.TKNoE.text());
        return false;
    }
    const QStringList& held = copy.tickets;
    qsizetype next = 0;
    std::optional<TicketNo> gapStart;
    TicketNo previous;
    // Walks the range in number order while `next` moves through the held tickets. A range number
    // equal to the next held one is sold; any other number belongs to a gap. This needs `held` in
    // the same order as numbers->at. Example: range 001..006 with 001, 002 and 005 held gives the
    // gaps 003-004 and 006-006.
    for (qint64 i = 0; i < *whole; ++i) {
        const TicketNo number = numbers->at(i);
        const bool sold = next < held.size() && held[next] == number.text();
        if (sold)
            ++next;
        if (!sold && !gapStart)
            gapStart = number;
        if (sold && gapStart) {
            gaps.append({*gapStart, previous});
            gapStart.reset();
        }
        previous = number;
    }
    // A gap that reaches the last number of the range is closed here, after the loop.
    if (gapStart)
        gaps.append({*gapStart, previous});
    return true;
}

bool keep(AppContext& ctx, const QSqlDatabase& db, const QString& command, const TKHRecord& sale, const QString& data,
          Failure& failure)
{
    qint64 seqNo = 0;
    // The row number the queue returns is not needed here and is dropped.
    return hqoutbox::queue(ctx, db, command, sale.TKBatch, sale.StoreID, data, seqNo, failure);
}

}  // namespace

bool queueSaleRepair(AppContext& ctx, const QSqlDatabase& db, const QString& storeId, const QString& tkBatch,
                     bool headquartersHoldsIt, int seqLens, Failure& failure)
{
    TransactionGuard tx(db);
    std::optional<SaleCopy> copy;
    QList<std::pair<TicketNo, TicketNo>> gaps;
    if (!tx.begin(failure, true) || !readSaleCopy(db, storeId, tkBatch, copy, failure))
        return false;
    if (!copy) {
        failure = Failure::of(failurecode::kNoCurrentRecord,
                              QStringLiteral("no sale ") + tkBatch + QStringLiteral(" of ") + storeId, FailureCause::RowGone);
        return false;
    }
    if (!gapsOf(*copy, seqLens, gaps, failure))
        return false;
    const TKHRecord& sale = copy->sale;
    const ShownDates shown{DBDateDisp(ctx.dateStyle(), sale.TKDateS.day()), DBDateDisp(ctx.dateStyle(), sale.TKValidDate.day())};
    if (headquartersHoldsIt && !keep(ctx, db, QStringLiteral("TK_DEL"), sale, tkDelData(tkBatch, storeId), failure))
        return false;
    // Headquarters writes the ticket rows of a new sale over its whole range.
    TKHRecord whole = sale;
    // The TK_ADD count and amount cover the whole range, not the stored count, so that each later
    // TK_CAN can take back its gap. For example, 10 tickets at 50 are announced as 10 and 500.
    whole.TKCount = int(rangeCount(sale.TKNoB, sale.TKNoE, seqLens).value_or(0));
    whole.TKAmt = sale.TKPrice.times(whole.TKCount).value_or(Money());
    if (!keep(ctx, db, QStringLiteral("TK_ADD"), sale, tkAddData(whole, shown), failure))
        return false;
    // Each TK_CAN carries the count and amount left after it. With 10 tickets and gaps of 3 and
    // then 2, the two announcements say 7 and 5, at the price times 7 and times 5.
    qint64 remaining = whole.TKCount;
    for (const auto& [start, end] : std::as_const(gaps)) {
        remaining -= rangeCount(start, end, seqLens).value_or(0);
        if (!keep(ctx, db, QStringLiteral("TK_CAN"), sale,
                  tkCanData(tkBatch, storeId, start, end, int(remaining), sale.TKPrice.times(remaining).value_or(Money())),
                  failure))
            return false;
    }
    // The closing TK_UPD is keyed by the sale's own batch and store and carries its stored fields,
    // so the count, amount and remark end up as stored.
    return keep(ctx, db, QStringLiteral("TK_UPD"), sale, tkUpdData(tkBatch, storeId, sale, shown), failure) && tx.commit(failure);
}

// Queues only a TK_DEL. `key` holds just the batch and store, which are the only fields keep
// reads.
bool queueHqDeletion(AppContext& ctx, const QSqlDatabase& db, const QString& storeId, const QString& tkBatch, Failure& failure)
{
    TransactionGuard tx(db);
    TKHRecord key;
    key.TKBatch = tkBatch;
    key.StoreID = storeId;
    return tx.begin(failure, true) && keep(ctx, db, QStringLiteral("TK_DEL"), key, tkDelData(tkBatch, storeId), failure)
        && tx.commit(failure);
}
