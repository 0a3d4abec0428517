#include "hqd/hqsales.h"
#include "frame/appcontext.h"
#include "db/params.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "db/writelock.h"
#include "tickets/entrycheck.h"
#include "tickets/ticketnumber.h"
#include "tickets/ticketrange.h"
#include "tickets/ticketrows.h"
#include "tickets/tkhwrite.h"

#include <QSqlQuery>

namespace {

// The check of a sale runs as at a workstation on this database (not a store's own one).
const QString kHeadquartersHost = QStringLiteral("ZHQ");
constexpr int kDefaultSeqLens = 5;

HqOutcome databaseFailure(const Failure& failure)
{
    return HqOutcome::failed(hqstatus::kDatabase, QStringLiteral("總部資料庫作業失敗,未儲存任何資料,請稍後再送"),
                             failure.description);
}

HqOutcome refused(const QString& text)
{
    return HqOutcome::failed(hqstatus::kRefused, QStringLiteral("總部拒收: ") + text);
}

// One sale of one store at a time: a sale sent twice at once is stored once.
bool lockSale(const QSqlDatabase& db, const QString& tkBatch, const QString& storeId, Failure& failure)
{
    return lockKey(db, QStringLiteral("TK hq sale ") + storeId + QLatin1Char('/') + tkBatch, failure);
}

// The ticket-number tail length of headquarters.
int headquartersSeqLens(AppContext& ctx)
{
    QString value;
    getParamValue(ctx, QStringLiteral("TKSeqLens"), value);
    const int lens = lengthSetting(value);
    return lens > 0 ? lens : kDefaultSeqLens;
}

// Which sale holds a ticket of the range already, for the clerk's message; empty when none of
// this very type does (a ticket of a sibling type under the same parent blocked it).
QString holderOf(AppContext& ctx, const TKHRecord& sale)
{
    QSqlQuery query;
    Failure failure;
    const QString sql = QStringLiteral("Select StoreID, TKBatch From TK_I Where TKNo >= ") + QuotStr(sale.TKNoB)
        + QStringLiteral(" and TKNo <= ") + QuotStr(sale.TKNoE) + QStringLiteral(" and TKType = ") + QuotStr(sale.TKType)
        + QStringLiteral(" and len(TKNo) = ") + plainNumber(sale.TKNoB.size()) + QStringLiteral(" Order by TKNo Limit 1");
    if (!sqlexec::run(ctx.gConn, sql, query, failure) || !query.next())
        return {};
    return QStringLiteral(" (售出店別 ") + query.value(0).toString() + QStringLiteral(", 批次號 ") + query.value(1).toString()
        + QLatin1Char(')');
}

}  // namespace

HqOutcome addHqSale(AppContext& ctx, TKHRecord sale)
{
    Failure failure;
    TransactionGuard tx(ctx.gConn);
    if (!tx.begin(failure, true) || !lockSale(ctx.gConn, sale.TKBatch, sale.StoreID, failure))
        return databaseFailure(failure);

    QSqlQuery held;
    if (!sqlexec::run(ctx.gConn,
                      QStringLiteral("Select TKType, TKNoB, TKNoE From TK_H Where TKBatch = ") + QuotStr(sale.TKBatch)
                          + QStringLiteral(" and StoreID = ") + QuotStr(sale.StoreID),
                      held, failure))
        return databaseFailure(failure);
    if (held.next()) {
        if (held.value(0).toString() == sale.TKType && held.value(1).toString() == sale.TKNoB
            && held.value(2).toString() == sale.TKNoE)
            return HqOutcome::done(QStringLiteral("總部已有此筆票券銷售記錄,未重複儲存"));
        return refused(QStringLiteral("總部已有此店批次號") + sale.TKBatch + QStringLiteral("的另一筆銷售記錄 (")
                       + held.value(0).toString() + QLatin1Char(' ') + held.value(1).toString() + QLatin1Char('-')
                       + held.value(2).toString() + QLatin1Char(')'));
    }

    SaleEntry entry;
    entry.type = sale.TKType;
    entry.noB = sale.TKNoB;
    entry.noE = sale.TKNoE;
    entry.dateS = sale.TKDateS;
    entry.tkHost = kHeadquartersHost;
    entry.seqLens = headquartersSeqLens(ctx);
    const EntryCheck check = saleCheckUnderLock(ctx, ctx.gConn, entry);
    if (!check.ok) {
        if (check.message.isEmpty())
            return databaseFailure(Failure::of(0, QStringLiteral("the entry check could not read the database")));
        return refused(check.message + (check.message == QStringLiteral("此批票券已售出") ? holderOf(ctx, sale) : QString()));
    }
    if (check.count != sale.TKCount)
        return refused(QStringLiteral("張數%1與總部依票號計算的%2張不符").arg(sale.TKCount).arg(check.count));
    if (!sale.CSNO.isEmpty() && sale.CSNO != check.csno)
        return refused(QStringLiteral("發行批次") + sale.CSNO + QStringLiteral("與總部的") + check.csno + QStringLiteral("不符"));
    const std::optional<TicketNumbers> numbers = TicketNumbers::of(sale.TKNoB, entry.seqLens);
    if (!numbers)
        return refused(QStringLiteral("起號") + sale.TKNoB + QStringLiteral("短於總部的票號尾碼長度"));
    sale.CSNO = check.csno;
    sale.TKAmt = sale.TKPrice * sale.TKCount;
    if (!ADD_TK_H(ctx, sale, ctx.gConn))
        return databaseFailure(Failure::of(0, QStringLiteral("ADD_TK_H failed")));
    if (!writeTicketRows(ctx, ctx.gConn, ticketRowOf(sale), *numbers, sale.TKCount, {}, failure) || !tx.commit(failure))
        return databaseFailure(failure);
    return HqOutcome::done(QStringLiteral("總部已新增票券銷售記錄: %1張").arg(sale.TKCount), sale.TKCount);
}

HqOutcome deleteHqSale(AppContext& ctx, const QString& tkBatch, const QString& storeId)
{
    Failure failure;
    TransactionGuard tx(ctx.gConn);
    if (!tx.begin(failure, true) || !lockSale(ctx.gConn, tkBatch, storeId, failure))
        return databaseFailure(failure);
    const QString ofSale =
        QStringLiteral(" Where TKBatch = ") + QuotStr(tkBatch) + QStringLiteral(" and StoreID = ") + QuotStr(storeId);
    QSqlQuery held;
    if (!sqlexec::run(ctx.gConn, QStringLiteral("Select TKType From TK_H") + ofSale + rowLockClause(ctx.gConn), held, failure))
        return databaseFailure(failure);
    QStringList types;
    while (held.next())
        types << held.value(0).toString();
    if (types.isEmpty())
        return HqOutcome::done(QStringLiteral("總部沒有此筆票券銷售記錄,不需刪除"));
    long tickets = 0;
    for (const QString& type : types) {
        long affected = 0;
        if (!sqlexec::exec(ctx.gConn,
                           QStringLiteral("Delete From TK_I") + ofSale + QStringLiteral(" and TKType = ") + QuotStr(type),
                           failure, &affected))
            return databaseFailure(failure);
        tickets += affected;
    }
    if (!sqlexec::exec(ctx.gConn, QStringLiteral("Delete From TK_H") + ofSale, failure) || !tx.commit(failure))
        return databaseFailure(failure);
    return HqOutcome::done(QStringLiteral("總部已刪除票券銷售記錄: %1張").arg(tickets), tickets);
}
