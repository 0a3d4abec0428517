/*
 * Deletes one row of a table by its RNo, either on the main connection or on a given one. A failed
 * statement is recorded, and on success the affected count is kept in ctx.gAffected.
 */
#include "db/records.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"

bool DelByRNo(AppContext& ctx, const QString& table, long long rno, Failure* why)
{
    Failure failure;
    const bool deleted = deleteByRNoOn(ctx, ctx.gConn, table, rno, failure);
    if (why)
        *why = failure;
    return deleted;
}

bool deleteByRNoOn(AppContext& ctx, const QSqlDatabase& db, const QString& table, long long rno, Failure& failure)
{
    // An RNo below 1 returns false without running any statement and leaves `failure` untouched.
    if (rno < 1)
        return false;
    long affected = 0;
    if (!sqlexec::exec(db, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE RNo = ") + QString::number(rno),
                       failure, &affected)) {
        recordFailure(ctx, QStringLiteral("DelByRNo"), failure);
        return false;
    }
    ctx.gAffected = affected;
    // Deleting 0 rows or 2 rows both return false, with gAffected showing the count.
    return affected == 1;
}
