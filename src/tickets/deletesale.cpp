#include "tickets/deletesale.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/aplog.h"
#include "db/records.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "db/writelock.h"
#include "tickets/storeannouncement.h"
#include "tickets/hqoutbox.h"
#include "tickets/ticketuse.h"

#include <QSqlRecord>

namespace {

const QString kProcName = QStringLiteral("ExecDelete");

// The ticket rows of a sale: its sale number and store with the type shown on the screen; `condition` goes between
// the type and the store.
QString ticketsOf(const QString& tkBatch, const QString& shownType, const QString& storeId, const QString& condition = {})
{
    return QStringLiteral(" Where TKBatch = ") + QuotStr(tkBatch) + QStringLiteral("   and TKType = ") + QuotStr(shownType)
        + condition + QStringLiteral("   and StoreID = ") + QuotStr(storeId);
}

// Reads the sale's columns into `sale`; `lockClause` locks its row for the rest of the transaction. A sale no longer
// stored is a failure.
bool readSale(AppContext& ctx, const QSqlDatabase& db, const QString& rno, const QString& lockClause, SaleToDelete& sale,
              Failure& failure)
{
    const QString sql = QStringLiteral("SELECT ") + QStringLiteral(" RNo, TKBatch, TKType, TKDscp,")
        + QStringLiteral(" TKNoB, TKNoE, TKDateS, TKValidDate,") + QStringLiteral(" TKCount, TKPrice, TKAmt, TKCust,")
        + QStringLiteral(" StoreID , Remark, FileDate, UpdDate") + QStringLiteral(" From TK_H") + QStringLiteral(" Where Rno =")
        + plainNumber(rno.toDouble()) + QStringLiteral("  ORDER BY RNo") + lockClause;
    QSqlRecord row;
    if (!sqlexec::oneRecord(db, sql, row, failure))
        return false;
    sale.rno = row.value(0).toString();
    sale.tkBatch = row.value(1).toString();
    sale.tkType = row.value(2).toString();
    sale.tkNoB = row.value(4).toString();
    sale.tkNoE = row.value(5).toString();
    sale.storeId = row.value(12).toString();
    return true;
}

}  // namespace

std::optional<SaleToDelete> readSaleToDelete(AppContext& ctx, const QSqlDatabase& db, const QString& rno,
                                             const QString& shownType, Failure* why)
{
    if (rno.isEmpty())
        return std::nullopt;
    Failure failure;
    SaleToDelete sale;
    const QString head = QStringLiteral("Select Count(*) as Count From TK_I ");
    if (!readSale(ctx, db, rno, QString(), sale, failure)
        || !sqlexec::countOf(db, head + ticketsOf(sale.tkBatch, shownType, sale.storeId), sale.tickets, failure)
        || !sqlexec::countOf(db,
                             head
                                 + ticketsOf(sale.tkBatch, shownType, sale.storeId,
                                             QStringLiteral("   and ") + usedTicket() + QStringLiteral("  ")),
                             sale.used, failure)) {
        recordFailure(ctx, kProcName, failure);
        if (why)
            *why = failure;
        return std::nullopt;
    }
    return sale;
}

bool deleteSale(AppContext& ctx, const QSqlDatabase& db, const SaleToDelete& asked, const QString& shownType,
                qint64* announcedSeqNo, Failure* why)
{
    if (announcedSeqNo)
        *announcedSeqNo = 0;
    return writeInTransaction(
        ctx, db, kProcName,
        [&](Failure& failure) {
            // The sale as it stands now: a correction at another workstation may have moved its tickets to another store.
            SaleToDelete sale;
            if (!readSale(ctx, db, asked.rno, rowLockClause(db), sale, failure)
                || !sqlexec::exec(db, QStringLiteral("Delete From TK_I ") + ticketsOf(sale.tkBatch, shownType, sale.storeId),
                                  failure))
                return false;
            // The log row belongs to the deletion: without it nothing is deleted.
            if (!writeAPLogOn(ctx, db, ctx.exeName, QStringLiteral("票券售出取消"),
                              QStringLiteral("券別:") + sale.tkType + QStringLiteral(" 票號:") + sale.tkNoB + QLatin1Char('-')
                                  + sale.tkNoE)) {
                failure =
                    Failure::of(failurecode::kProvider, QStringLiteral("the application log row of the deletion was not written"),
                                FailureCause::Database);
                return false;
            }
            // A failed header delete is recorded under "DelByRNo"; a sale that is gone meanwhile only gives false.
            if (!deleteByRNoOn(ctx, db, QStringLiteral("TK_H"), sale.rno.toLongLong(), failure))
                return false;
            // Headquarters deletes only what this store announced; a sale without store or number names nothing there.
            return !announcedSeqNo || sale.storeId != ctx.gStoreID || sale.storeId.isEmpty() || sale.tkBatch.isEmpty()
                || hqoutbox::queue(ctx, db, QStringLiteral("TK_DEL"), sale.tkBatch, sale.storeId,
                                   tkDelData(sale.tkBatch, sale.storeId), *announcedSeqNo, failure);
        },
        why);
}
