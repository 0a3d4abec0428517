/*
 * Reads and writes rows of xxPARAM on the main connection, keyed by ParamID. A read returns a
 * single value by name, and a write updates the row first and inserts one only when nothing was
 * updated.
 */
#include "db/params.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

#include <QSqlQuery>

bool getParamValue(AppContext& ctx, const QString& paramId, QString& value)
{
    QString sql = QStringLiteral("Select * ") + QStringLiteral(" from xxPARAM");
    // On PostgreSQL both sides are upper-cased, so the lookup ignores letter case. Elsewhere the
    // match follows the database's own comparison.
    if (dialectOf(ctx.gConn).isPostgres())
        sql += QStringLiteral(" WHERE upper(ParamID) = ") + QuotStr(paramId.toUpper());
    else
        sql += QStringLiteral(" WHERE ParamID = ") + QuotStr(paramId);
    QSqlQuery query;
    Failure failure;
    if (!sqlexec::run(ctx.gConn, sql, query, failure)) {
        WriteErrLog(ctx, QStringLiteral("getParamValue"), failure);
        return false;
    }
    // Without a row, `value` keeps what the caller preset.
    if (!query.next())
        return false;
    value = query.value(QStringLiteral("ParamValue")).toString();
    // A row whose value is empty overwrites `value` with the empty text and still returns false.
    return !value.isEmpty();
}

QString paramRemarkSql(const QString& paramId)
{
    return QStringLiteral("Select Remark From xxPARAM Where ParamID = ") + QuotStr(paramId);
}

bool SetParamValue(AppContext& ctx, const QString& paramId, const QString& value, Failure* why)
{
    Failure failure;
    long affected = 0;
    const QString update = QStringLiteral("Update xxPARAM ") + QStringLiteral(" Set ParamValue = ") + QuotStr(value)
        + QStringLiteral(" , UpdDate = ") + dialectOf(ctx.gConn).nowSql + QStringLiteral(" WHERE ParamID = ") + QuotStr(paramId);
    if (!sqlexec::exec(ctx.gConn, update, failure, &affected)) {
        return failedAt(ctx, QStringLiteral("SetParamValue"), failure, why);
    }
    // No row was updated, so the parameter is missing and is inserted with FileDate set to now.
    if (affected >= 1)
        return true;
    const QString insert = QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue, FileDate) ") + QStringLiteral(" VALUES ( ")
        + QuotStr(paramId) + QStringLiteral(" , ") + QuotStr(value) + QStringLiteral(" , ") + dialectOf(ctx.gConn).nowSql
        + QStringLiteral(")");
    if (!sqlexec::exec(ctx.gConn, insert, failure, &affected)) {
        return failedAt(ctx, QStringLiteral("SetParamValue"), failure, why);
    }
    // False when the insert reports no row, even though no error was raised.
    return affected >= 1;
}
