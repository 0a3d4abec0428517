/*
 * Runs headquarters' statements on its copy of the stores' sales, each sale picked out by its
 * store and sale number through one shared Where clause. lockHqSale takes a named lock on that
 * pair so a sale arriving twice at once is stored once. heldHqSale and firstTicketHolder read what
 * is already held, and deleteHqSaleRows and cancelHqTickets remove a whole sale or a range of its
 * ticket rows. None opens or commits a transaction: all run inside the caller's write transaction.
 */
#include "tickets/headquarterscopy.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "db/writelock.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// TKBatch and StoreID together pick out one sale, and both TK_H and TK_I rows carry them, so the
// same clause serves either table.
QString ofSale(const QString& tkBatch, const QString& storeId)
{
    return QStringLiteral(" Where TKBatch = ") + QuotStr(tkBatch) + QStringLiteral(" and StoreID = ") + QuotStr(storeId);
}

}  // namespace

bool lockHqSale(const QSqlDatabase& db, const QString& tkBatch, const QString& storeId, Failure& failure)
{
    // Store "01" and sale "123" lock the key "TK hq sale 01/123"; the prefix keeps these keys
    // apart from the per-type "TK sale" keys.
    return lockKey(db, QStringLiteral("TK hq sale ") + storeId + QLatin1Char('/') + tkBatch, failure);
}

bool heldHqSale(const QSqlDatabase& db, const QString& tkBatch, const QString& storeId, std::optional<HeldSale>& held,
                Failure& failure)
{
    QSqlQuery query;
    if (!sqlexec::run(db, QStringLiteral("Select RNo, TKType, TKNoB, TKNoE, Remark From TK_H") + ofSale(tkBatch, storeId), query,
                      failure))
        return false;
    held.reset();
    // Only the first matching row is read; when no TK_H row matches, held stays empty and true
    // still means the read ran.
    if (query.next())
        held = HeldSale{query.value(0).toLongLong(), query.value(1).toString(), TicketNo(query.value(2).toString()),
                        TicketNo(query.value(3).toString()), query.value(4).toString()};
    return true;
}

std::optional<TicketHolder> firstTicketHolder(const QSqlDatabase& db, const TKHRecord& sale)
{
    QSqlQuery query;
    Failure failure;
    // The length test keeps numbers of another length out of the text comparison: in the range
    // "1000".."1999", "105" would match as text. Ordering by TKNo with Limit 1 gives the lowest
    // held number.
    const QString sql = QStringLiteral("Select StoreID, TKBatch From TK_I Where TKNo >= ") + QuotStr(sale.TKNoB.text())
        + QStringLiteral(" and TKNo <= ") + QuotStr(sale.TKNoE.text()) + QStringLiteral(" and TKType = ") + QuotStr(sale.TKType)
        + QStringLiteral(" and len(TKNo) = ") + plainNumber(sale.TKNoB.size()) + QStringLiteral(" Order by TKNo Limit 1");
    // A failed statement and a range nobody holds both give nothing here; the failure is not
    // handed out.
    if (!sqlexec::run(db, sql, query, failure) || !query.next())
        return std::nullopt;
    return TicketHolder{query.value(0).toString(), query.value(1).toString()};
}

bool deleteHqSaleRows(const QSqlDatabase& db, const QString& tkBatch, const QString& storeId, std::optional<qint64>& tickets,
                      Failure& failure)
{
    tickets.reset();
    const QString where = ofSale(tkBatch, storeId);
    QSqlQuery held;
    if (!sqlexec::run(db, QStringLiteral("Select TKType From TK_H") + where + rowLockClause(db), held, failure))
        return false;
    QStringList types;
    while (held.next())
        types << held.value(0).toString();
    // No header row means no such sale: nothing is deleted and tickets stays empty, which the
    // caller can tell apart from 0 ticket rows deleted.
    if (types.isEmpty())
        return true;
    qint64 deleted = 0;
    // Ticket rows go once per type the sale's header rows name, and the headers only after every
    // ticket delete succeeded; a failure midway returns false with earlier deletes left to the
    // caller's transaction.
    for (const QString& type : types) {
        long affected = 0;
        if (!sqlexec::exec(db, QStringLiteral("Delete From TK_I") + where + QStringLiteral(" and TKType = ") + QuotStr(type),
                           failure, &affected))
            return false;
        deleted += affected;
    }
    if (!sqlexec::exec(db, QStringLiteral("Delete From TK_H") + where, failure))
        return false;
    tickets = deleted;
    return true;
}

bool cancelHqTickets(const QSqlDatabase& db, const QString& nowSql, const HeldSale& held, const QString& tkBatch,
                     const QString& storeId, const TicketNo& start, const TicketNo& end, int count, const QString& amount,
                     long& deleted, Failure& failure)
{
    const QString where = ofSale(tkBatch, storeId);
    // The ticket delete is bounded by the held sale's type, the range and its length, and the
    // header update runs only after it succeeded; `amount` goes into the statement as SQL text.
    return sqlexec::exec(db,
                         QStringLiteral("Delete From TK_I") + where + QStringLiteral(" and TKType = ") + QuotStr(held.type)
                             + QStringLiteral(" and TKNo >= ") + QuotStr(start.text()) + QStringLiteral(" and TKNo <= ")
                             + QuotStr(end.text()) + QStringLiteral(" and len(TKNo) = ") + plainNumber(start.size()),
                         failure, &deleted)
        && sqlexec::exec(db,
                         QStringLiteral("Update TK_H Set TKCount = ") + QString::number(count) + QStringLiteral(", TKAmt = ")
                             + amount + QStringLiteral(", UpdDate = ") + nowSql + QStringLiteral(" Where RNo = ")
                             + QString::number(held.rno),
                         failure);
}
