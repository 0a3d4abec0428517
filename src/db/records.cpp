#include "db/records.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"

bool DelByRNo(AppContext& ctx, const QString& table, long long rno)
{
    return deleteByRNoOn(ctx, ctx.gConn, table, rno);
}

bool deleteByRNoOn(AppContext& ctx, const QSqlDatabase& db, const QString& table, long long rno)
{
    if (rno < 1)
        return false;
    Failure failure;
    long affected = 0;
    if (!sqlexec::exec(db, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE RNo = ") + QString::number(rno),
                       failure, &affected)) {
        WriteErr(ctx, QStringLiteral("DelByRNo"), failure);
        return false;
    }
    ctx.gAffected = affected;
    return affected == 1;
}
