/*
 * Reads and writes HQ_LOCKOUT, whose rows pair an address with the second its lockout ends.
 */
#include "db/lockouts.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

#include <QSqlQuery>

bool readLockouts(const QSqlDatabase& db, qint64 nowSecs, QHash<QString, qint64>& untilSecs, Failure& failure)
{
    // Cleared first, so a failed read leaves no lockouts behind in the map.
    untilSecs.clear();
    QSqlQuery query;
    if (!sqlexec::run(
            db, QStringLiteral("SELECT Address, LockedUntil FROM HQ_LOCKOUT WHERE LockedUntil > ") + QString::number(nowSecs),
            query, failure))
        return false;
    while (query.next())
        untilSecs.insert(query.value(0).toString(), query.value(1).toLongLong());
    return true;
}

bool keepLockout(const QSqlDatabase& db, const QString& address, qint64 nowSecs, qint64 untilSecs, Failure& failure)
{
    TransactionGuard tx(db);
    // The delete drops the address's old row together with every ended lockout, so the insert
    // never adds a second row for the address. If any step fails, the chain stops there and the
    // commit is never reached.
    return tx.begin(failure, true)
        && sqlexec::exec(db,
                         QStringLiteral("DELETE FROM HQ_LOCKOUT WHERE Address = ") + QuotStr(address)
                             + QStringLiteral(" OR LockedUntil <= ") + QString::number(nowSecs),
                         failure)
        && sqlexec::exec(db,
                         QStringLiteral("INSERT INTO HQ_LOCKOUT (Address, LockedUntil) VALUES (") + QuotStr(address)
                             + QStringLiteral(", ") + QString::number(untilSecs) + QStringLiteral(")"),
                         failure)
        && tx.commit(failure);
}
