/*
 * Builds and runs one INSERT into xxAPLOG. The user, the workstation and the given texts are
 * quoted as literals, FileDate is the connection dialect's own now expression, and a failure is
 * only logged and returned as false.
 */
#include "db/aplog.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

bool WriteAPLog(AppContext& ctx, const QString& progId, const QString& actionId, const QString& logMsg,
                const std::optional<QString>& remark)
{
    return writeAPLogOn(ctx, ctx.gConn, progId, actionId, logMsg, remark);
}

bool writeAPLogOn(AppContext& ctx, const QSqlDatabase& db, const QString& progId, const QString& actionId, const QString& logMsg,
                  const std::optional<QString>& remark)
{
    QString sql = QStringLiteral("INSERT INTO xxAPLOG ( ") + QStringLiteral(" UserID, ") + QStringLiteral(" LoginWS, ")
        + QStringLiteral(" ProgID, ") + QStringLiteral(" ActionID, ") + QStringLiteral(" LogMsg, ");
    // The Remark column and its value are added under the same test, which keeps the column and
    // value lists in step; an empty remark is still written, and only nullopt leaves the column
    // out.
    if (remark)
        sql += QStringLiteral(" Remark, ");
    sql += QStringLiteral(" FileDate ") + QStringLiteral(" ) VALUES ( ");
    for (const QString& v : {ctx.gUserID, ctx.gLoginWS, progId, actionId, logMsg})
        sql += QuotStr(v) + QStringLiteral(", ");
    if (remark)
        sql += QuotStr(*remark) + QStringLiteral(", ");
    sql += dialectOf(db).nowSql + QStringLiteral(") ");
    Failure failure;
    if (!sqlexec::exec(db, sql, failure)) {
        WriteErrLog(ctx, QStringLiteral("WriteAPLog"), failure);
        return false;
    }
    return true;
}
