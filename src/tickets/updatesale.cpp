#include "tickets/updatesale.h"
#include "frame/appcontext.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "db/writelock.h"
#include "tickets/tkhwrite.h"

#include <QSqlRecord>

namespace {

const QString kProcName = QStringLiteral("ExecUpdate");

// The sale as stored: the key of its ticket rows, its count and validity date.
struct StoredSale {
    QString tkBatch, tkType, storeId;
    QVariant validDate;
    int count = 0;
};

bool readLocked(AppContext& ctx, const QSqlDatabase& db, qint64 rno, StoredSale& stored, Failure& failure)
{
    const QString sql = QStringLiteral("Select TKBatch, TKType, StoreID, TKValidDate, TKCount From TK_H Where RNo = ")
        + QString::number(rno) + rowLockClause(db);
    QSqlRecord row;
    if (!sqlexec::oneRecord(db, sql, row, failure))
        return false;
    stored.tkBatch = row.value(0).toString();
    stored.tkType = row.value(1).toString();
    stored.storeId = row.value(2).toString();
    stored.validDate = row.value(3);
    stored.count = row.value(4).toInt();
    return true;
}

// The ticket rows follow their sale's store and validity date, or a later deletion of the sale would miss them.
bool followSale(AppContext& ctx, const QSqlDatabase& db, const StoredSale& stored, const TKHRecord& record, Failure& failure)
{
    const QString validDate = record.TKValidDate.sqlLiteral(ctx);
    if (record.StoreID.trimmed() == stored.storeId.trimmed() && validDate == QuotDate(ctx, stored.validDate))
        return true;
    return sqlexec::exec(db,
                         QStringLiteral("Update TK_I Set StoreID = ") + QuotStr(record.StoreID) + QStringLiteral(", TKDateE = ")
                             + validDate + QStringLiteral(", UpdDate = ") + ctx.dialect.nowSql
                             + QStringLiteral(" Where TKBatch = ") + QuotStr(stored.tkBatch) + QStringLiteral("   and TKType = ")
                             + QuotStr(stored.tkType) + QStringLiteral("   and StoreID = ") + QuotStr(stored.storeId),
                         failure);
}

}  // namespace

bool updateSale(AppContext& ctx, const QSqlDatabase& db, TKHRecord& record)
{
    return writeInTransaction(ctx, db, kProcName, [&](Failure& failure) {
        StoredSale stored;
        if (!readLocked(ctx, db, record.RNo, stored, failure))
            return false;
        record.TKCount = stored.count;
        // UPD_TK_H shows its own failure.
        return UPD_TK_H(ctx, record, db) && followSale(ctx, db, stored, record, failure);
    });
}
