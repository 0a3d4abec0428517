#include "db/writelock.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

#include <QSqlDriver>

namespace {

bool isPostgres(const QSqlDatabase& db)
{
    // QPSQL, and QODBC over the PostgreSQL driver, both say so.
    return db.driver() && db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

// The advisory locks of this program carry their own first key, apart from other programs'.
constexpr int kLockSpace = 305;

}  // namespace

bool lockKey(const QSqlDatabase& db, const QString& key, Failure& failure)
{
    if (!isPostgres(db))
        return true;
    return sqlexec::exec(db,
                         QStringLiteral("SELECT pg_advisory_xact_lock(") + QString::number(kLockSpace)
                             + QStringLiteral(", hashtext(") + QuotStr(key) + QStringLiteral("))"),
                         failure);
}

QString rowLockClause(const QSqlDatabase& db)
{
    return isPostgres(db) ? QStringLiteral(" FOR UPDATE") : QString();
}
