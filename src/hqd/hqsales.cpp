/*
 * Applies one store's ticket sales to the headquarters database and reads them back: add, delete,
 * correct and cancel each run in one transaction that locks the sale's batch and store key through
 * lockHqSale before reading what headquarters holds, while the summary and the copy only read.
 * Every function answers with an HqOutcome. A database failure gives kDatabase with a fixed text
 * saying nothing was stored, and a conflict with the held data gives kRefused with "總部拒收: " before
 * the reason. A request that was already applied (an add or correction of the same type and range,
 * or a delete of an absent sale) is answered as done without writing, so a store may send it
 * again. updateHqSale runs the correction first and, when headquarters never held the sale, adds
 * it in a transaction of its own.
 */
#include "hqd/hqsales.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "frame/crashpoint.h"
#include "db/params.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "db/writelock.h"
#include "tickets/entrycheck.h"
#include "tickets/headquarterscopy.h"
#include "tickets/salecopy.h"
#include "values/ticketnumber.h"
#include "values/ticketrange.h"
#include "tickets/ticketrows.h"
#include "tickets/tkhwrite.h"
#include "tickets/salesummaryquery.h"

#include <QStringList>

namespace {

// The check of a sale runs as at a workstation on this database (not a store's own one).
const QString kHeadquartersHost = QStringLiteral("ZHQ");
// The tail length used when the TKSeqLens parameter gives no length above zero.
constexpr int kDefaultSeqLens = 5;

// The failure's description goes only to detail, for the service's log; the clerk sees the fixed
// text.
HqOutcome databaseFailure(const Failure& failure)
{
    return HqOutcome::failed(hqstatus::kDatabase, QStringLiteral("總部資料庫作業失敗,未儲存任何資料,請稍後再送"),
                             failure.description);
}

// How a sale is named in a refusal.
QString saleName(const QString& storeId, const QString& tkBatch)
{
    return QStringLiteral("店別") + storeId + QStringLiteral("批次號") + tkBatch;
}

HqOutcome refused(const QString& text)
{
    return HqOutcome::failed(hqstatus::kRefused, QStringLiteral("總部拒收: ") + text);
}

// The ticket-number tail length of headquarters.
int headquartersSeqLens(AppContext& ctx)
{
    QString value;
    getParamValue(ctx, QStringLiteral("TKSeqLens"), value);
    // A length of zero or less falls back to kDefaultSeqLens.
    const int lens = lengthSetting(value);
    return lens > 0 ? lens : kDefaultSeqLens;
}

// Which sale holds a ticket of the range already, for the clerk's message; empty when none of
// this very type does (a ticket of a sibling type under the same parent blocked it).
QString holderOf(AppContext& ctx, const TKHRecord& sale)
{
    const std::optional<TicketHolder> holder = firstTicketHolder(ctx.gConn, sale);
    return holder
        ? QStringLiteral(" (售出店別 ") + holder->storeId + QStringLiteral(", 批次號 ") + holder->tkBatch + QLatin1Char(')')
        : QString();
}

}  // namespace

HqOutcome addHqSale(AppContext& ctx, TKHRecord sale)
{
    Failure failure;
    TransactionGuard tx(ctx.gConn);
    // The key is locked before heldHqSale reads it, so two requests for the same batch and store
    // are checked and written one after the other.
    if (!tx.begin(failure, true) || !lockHqSale(ctx.gConn, sale.TKBatch, sale.StoreID, failure))
        return databaseFailure(failure);

    std::optional<HeldSale> held;
    if (!heldHqSale(ctx.gConn, sale.TKBatch, sale.StoreID, held, failure))
        return databaseFailure(failure);
    if (held) {
        // Same type, first and last number: a resend, answered as done with count 0. Any other
        // sale under this batch is refused, showing what headquarters holds.
        if (held->type == sale.TKType && held->first == sale.TKNoB && held->last == sale.TKNoE)
            return HqOutcome::done(QStringLiteral("總部已有此筆票券銷售記錄,未重複儲存"));
        return refused(QStringLiteral("總部已有此店批次號") + sale.TKBatch + QStringLiteral("的另一筆銷售記錄 (") + held->type
                       + QLatin1Char(' ') + held->first.text() + QLatin1Char('-') + held->last.text() + QLatin1Char(')'));
    }

    SaleEntry entry;
    entry.type = sale.TKType;
    entry.noB = sale.TKNoB;
    entry.noE = sale.TKNoE;
    entry.tkHost = kHeadquartersHost;
    entry.seqLens = headquartersSeqLens(ctx);
    // A remark of "X" tells the check that this sale holds no tickets.
    entry.holdsTickets = sale.Remark != QStringLiteral("X");
    const EntryCheck check = saleCheckUnderLock(ctx, ctx.gConn, entry);
    if (!check.ok) {
        if (check.message.isEmpty())
            return databaseFailure(check.failure);
        // The holder of the range is looked up only for this one message; other refusals pass the
        // check's text as it stands.
        return refused(check.message + (check.message == QStringLiteral("此批票券已售出") ? holderOf(ctx, sale) : QString()));
    }
    // For example, a store sending 50 tickets whose numbers span 48 at headquarters is refused
    // with "張數50與總部依票號計算的48張不符".
    if (check.count != sale.TKCount)
        return refused(QStringLiteral("張數%1與總部依票號計算的%2張不符").arg(sale.TKCount).arg(check.count));
    if (!sale.CSNO.isEmpty() && sale.CSNO != check.csno)
        return refused(QStringLiteral("發行批次") + sale.CSNO + QStringLiteral("與總部的") + check.csno + QStringLiteral("不符"));
    const std::optional<TicketNumbers> numbers = TicketNumbers::of(sale.TKNoB, entry.seqLens);
    // A start number shorter than the tail length cannot be split into prefix and sequence.
    if (!numbers)
        return refused(QStringLiteral("起號") + sale.TKNoB.text() + QStringLiteral("短於總部的票號尾碼長度"));
    // times gives no value when price times count leaves Money's range. The amount stored is
    // always this product, in place of the store's TKAmt.
    const std::optional<Money> amount = sale.TKPrice.times(sale.TKCount);
    if (!amount)
        return refused(QStringLiteral("單價乘張數超出金額範圍"));
    sale.CSNO = check.csno;
    sale.TKAmt = *amount;
    if (!ADD_TK_H(ctx, sale, ctx.gConn, &failure))
        return databaseFailure(failure);
    crashpoint::reach("hq-sale-header-written");  // crash tests (QX_CRASH_AT): the sale's row in, no ticket yet
    if (!writeTicketRows(ctx, ctx.gConn, ticketRowOf(sale), *numbers, sale.TKCount, {}, failure))
        return databaseFailure(failure);
    crashpoint::reach("hq-sale-before-commit");  // crash tests (QX_CRASH_AT): all written, nothing committed
    if (!tx.commit(failure))
        return databaseFailure(failure);
    return HqOutcome::done(QStringLiteral("總部已新增票券銷售記錄: %1張").arg(sale.TKCount), sale.TKCount);
}

HqOutcome deleteHqSale(AppContext& ctx, const QString& tkBatch, const QString& storeId)
{
    Failure failure;
    TransactionGuard tx(ctx.gConn);
    std::optional<qint64> tickets;
    if (!tx.begin(failure, true) || !lockHqSale(ctx.gConn, tkBatch, storeId, failure)
        || !deleteHqSaleRows(ctx.gConn, tkBatch, storeId, tickets, failure))
        return databaseFailure(failure);
    // Nothing to delete: answered as done with no commit, so a repeated delete also succeeds.
    if (!tickets)
        return HqOutcome::done(QStringLiteral("總部沒有此筆票券銷售記錄,不需刪除"));
    if (!tx.commit(failure))
        return databaseFailure(failure);
    return HqOutcome::done(QStringLiteral("總部已刪除票券銷售記錄: %1張").arg(*tickets), *tickets);
}

namespace {

// The correction in its own transaction; `takeIn`: headquarters never held the sale, and nothing was written.
HqOutcome correctionIn(AppContext& ctx, const SaleKey& before, TKHRecord sale, const QString& boundStore, bool& takeIn)
{
    takeIn = false;
    const QSqlDatabase& db = ctx.gConn;
    Failure failure;
    TransactionGuard tx(db);
    if (!tx.begin(failure, true))
        return databaseFailure(failure);
    // A correction that changes StoreID moves the sale to another store's key.
    const bool moved = sale.StoreID != before.storeId;
    // Both keys in one order, so that two corrections crossing each other's keys cannot deadlock.
    QStringList stores{before.storeId, sale.StoreID};
    stores.sort();
    stores.removeDuplicates();
    for (const QString& store : std::as_const(stores))
        if (!lockHqSale(db, before.tkBatch, store, failure))
            return databaseFailure(failure);
    // atTarget is read only for a move; otherwise it stays empty.
    std::optional<HeldSale> held, atTarget;
    if (!heldHqSale(db, before.tkBatch, before.storeId, held, failure)
        || (moved && !heldHqSale(db, sale.TKBatch, sale.StoreID, atTarget, failure)))
        return databaseFailure(failure);
    const auto sameSale = [&sale](const HeldSale& h) {
        return h.type == sale.TKType && h.first == sale.TKNoB && h.last == sale.TKNoE;
    };
    if (!held) {
        // Sent again after it was applied: the sale stands under its new store already.
        if (atTarget && sameSale(*atTarget))
            return HqOutcome::done(QStringLiteral("總部已更正此筆票券銷售記錄"));
        // A sale headquarters never held (made under another store, now this store's) is taken in as it stands now.
        if (!atTarget && moved && (boundStore.isEmpty() || sale.StoreID == boundStore)) {
            // Nothing was written, and the returned outcome is discarded: updateHqSale calls
            // addHqSale, which begins its own transaction.
            takeIn = true;
            return {};
        }
        return refused(QStringLiteral("總部沒有") + saleName(before.storeId, before.tkBatch) + QStringLiteral("的銷售記錄"));
    }
    // Another store's sale is that store's to change; a store may only hand its own to another.
    if (!boundStore.isEmpty() && before.storeId != boundStore)
        return refused(QStringLiteral("本連線為店別 %1, 不可更正店別 %2 的銷售記錄").arg(boundStore, before.storeId));
    // A correction may change anything but the type and the range, which the sale's ticket rows
    // were written for.
    if (!sameSale(*held))
        return refused(QStringLiteral("更正不可改變券別或起迄號 (總部記錄為 ") + held->type + QLatin1Char(' ')
                       + held->first.text() + QLatin1Char('-') + held->last.text() + QLatin1Char(')'));
    if (atTarget)
        return refused(QStringLiteral("總部已有") + saleName(sale.StoreID, sale.TKBatch) + QStringLiteral("的另一筆銷售記錄"));
    // A sale held with remark "X" that is to hold its tickets now is refused when another sale has
    // sold any ticket of the range.
    if (held->remark == QStringLiteral("X") && sale.Remark != QStringLiteral("X")) {
        const std::optional<bool> sold =
            soldElsewhere(ctx, db, held->type, held->first, held->last, before.tkBatch, before.storeId, failure);
        if (!sold)
            return databaseFailure(failure);
        if (*sold)
            return refused(QStringLiteral("此批票券已售出"));
    }
    // The held row's RNo makes UPD_TK_H rewrite that row.
    sale.RNo = held->rno;
    if (!UPD_TK_H(ctx, sale, db, &failure))
        return databaseFailure(failure);
    // followSale points the sale's ticket rows at the new store and valid date inside the same
    // transaction as the header.
    if (!followSale(db, dialectOf(db).nowSql, before.tkBatch, before.storeId, held->type, sale.StoreID,
                    QuotDate(dialectOf(db), sale.TKValidDate.day()), failure)
        || !tx.commit(failure))
        return databaseFailure(failure);
    return HqOutcome::done(QStringLiteral("總部已更正票券銷售記錄"), sale.TKCount);
}

}  // namespace

HqOutcome updateHqSale(AppContext& ctx, const SaleKey& before, const TKHRecord& sale, const QString& boundStore)
{
    bool takeIn = false;
    const HqOutcome outcome = correctionIn(ctx, before, sale, boundStore, takeIn);
    // When takeIn is false, the correction's own outcome stands, whether success or refusal.
    return takeIn ? addHqSale(ctx, sale) : outcome;
}

HqOutcome cancelHqSale(AppContext& ctx, const SaleCancellation& cancellation)
{
    const QSqlDatabase& db = ctx.gConn;
    const SaleKey& key = cancellation.sale;
    Failure failure;
    TransactionGuard tx(db);
    std::optional<HeldSale> held;
    if (!tx.begin(failure, true) || !lockHqSale(db, key.tkBatch, key.storeId, failure)
        || !heldHqSale(db, key.tkBatch, key.storeId, held, failure))
        return databaseFailure(failure);
    if (!held)
        return refused(QStringLiteral("總部沒有") + saleName(key.storeId, key.tkBatch) + QStringLiteral("的銷售記錄"));
    // The count reported is what cancelHqTickets deleted, not the count the store sent.
    long deleted = 0;
    if (!cancelHqTickets(db, dialectOf(db).nowSql, *held, key.tkBatch, key.storeId, cancellation.start, cancellation.end,
                         cancellation.count, cancellation.amount.text(), deleted, failure)
        || !tx.commit(failure))
        return databaseFailure(failure);
    return HqOutcome::done(QStringLiteral("總部已取消票券售出: %1張").arg(deleted), deleted);
}

HqOutcome hqSalesSummary(AppContext& ctx, const SummaryRange& range)
{
    QList<SaleSummary> sales;
    Failure failure;
    if (!salesSummary(ctx.gConn, range, sales, failure))
        return databaseFailure(failure);
    QStringList lines;
    for (const SaleSummary& sale : std::as_const(sales))
        lines << sale.line();
    // The count is the number of summary lines; no sales gives empty text and count 0.
    return HqOutcome::done(lines.join(QLatin1Char('\n')), lines.size());
}

HqOutcome hqSaleCopy(AppContext& ctx, const SaleKey& key)
{
    std::optional<SaleCopy> copy;
    Failure failure;
    if (!readSaleCopy(ctx.gConn, key.storeId, key.tkBatch, copy, failure))
        return databaseFailure(failure);
    if (!copy)
        return refused(QStringLiteral("總部沒有") + saleName(key.storeId, key.tkBatch) + QStringLiteral("的銷售記錄"));
    // The count is the number of tickets in the copy.
    return HqOutcome::done(copy->text(), copy->tickets.size());
}
