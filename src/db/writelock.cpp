#include "db/writelock.h"
#include "db/dialect.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

namespace {

// The advisory locks of this program carry their own first key, apart from other programs'.
constexpr int kLockSpace = 305;

}  // namespace

bool lockKey(const QSqlDatabase& db, const QString& key, Failure& failure)
{
    if (!dialectOf(db).isPostgres())
        return true;
    return sqlexec::exec(db,
                         QStringLiteral("SELECT pg_advisory_xact_lock(") + QString::number(kLockSpace)
                             + QStringLiteral(", hashtext(") + QuotStr(key) + QStringLiteral("))"),
                         failure);
}

QString rowLockClause(const QSqlDatabase& db)
{
    return dialectOf(db).isPostgres() ? QStringLiteral(" FOR UPDATE") : QString();
}

bool writeInTransaction(AppContext& ctx, const QSqlDatabase& db, const QString& procName,
                        const std::function<bool(Failure& failure)>& steps, Failure* why)
{
    Failure failure;
    TransactionGuard tx(db);
    if (tx.begin(failure, true) && steps(failure) && tx.commit(failure))
        return true;
    // A step that recorded its failure under its own name is not recorded twice.
    if (!failure.isEmpty() && failure.where.isEmpty())
        recordFailure(ctx, procName, failure);
    if (why)
        *why = failure;
    return false;
}
