/*
 * Inserts a row and returns the key the database gave it, read on the same connection right after
 * the insert.
 */
#include "tickets/newkey.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "db/sqlexec.h"

#include <QSqlQuery>

bool insertWithKey(AppContext& ctx, const QSqlDatabase& conn, const QString& insertSql, qint64& key, Failure& failure)
{
    QSqlQuery query;
    if (!sqlexec::exec(conn, insertSql, failure) || !sqlexec::run(conn, dialectOf(conn).identitySql, query, failure))
        return false;
    key = query.next() ? query.value(0).toLongLong() : 0;
    return true;
}
