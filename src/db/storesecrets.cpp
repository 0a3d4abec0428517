/*
 * Reads and writes the HQ_STORE_SECRET table through sqlexec, so every failure comes back as a
 * Failure that carries the statement. Store IDs and digests reach the SQL as QuotStr literals,
 * which drops any blanks around them. Replacing a store's digest first takes the write lock
 * through TransactionGuard, then deletes and inserts.
 */
#include "db/storesecrets.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

#include <QSqlQuery>

bool readStoreSecretHashes(const QSqlDatabase& db, QHash<QString, QString>& hashes, Failure& failure)
{
    hashes.clear();
    QSqlQuery query;
    if (!sqlexec::run(db, QStringLiteral("SELECT StoreID, SecretHash FROM HQ_STORE_SECRET"), query, failure))
        return false;
    while (query.next())
        hashes.insert(query.value(0).toString(), query.value(1).toString());
    return true;
}

bool listStoreSecrets(const QSqlDatabase& db, QList<StoreSecretRow>& rows, Failure& failure)
{
    rows.clear();
    QSqlQuery query;
    if (!sqlexec::run(db, QStringLiteral("SELECT StoreID, MadeAt FROM HQ_STORE_SECRET ORDER BY StoreID"), query, failure))
        return false;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toLongLong()});
    return true;
}

bool keepStoreSecret(const QSqlDatabase& db, const QString& storeId, const QString& hash, qint64 madeAtSecs, Failure& failure)
{
    TransactionGuard tx(db);
    // Begun with the write lock, so the delete and insert of two workstations cannot interleave;
    // any false return leaves the guard to roll back, which keeps the earlier digest.
    return tx.begin(failure, true)
        && sqlexec::exec(db, QStringLiteral("DELETE FROM HQ_STORE_SECRET WHERE StoreID = ") + QuotStr(storeId), failure)
        && sqlexec::exec(db,
                         QStringLiteral("INSERT INTO HQ_STORE_SECRET (StoreID, SecretHash, MadeAt) VALUES (") + QuotStr(storeId)
                             + QStringLiteral(", ") + QuotStr(hash) + QStringLiteral(", ") + QString::number(madeAtSecs)
                             + QStringLiteral(")"),
                         failure)
        && tx.commit(failure);
}

bool revokeStoreSecret(const QSqlDatabase& db, const QString& storeId, bool& existed, Failure& failure)
{
    long affected = 0;
    if (!sqlexec::exec(db, QStringLiteral("DELETE FROM HQ_STORE_SECRET WHERE StoreID = ") + QuotStr(storeId), failure, &affected))
        return false;
    // The records-affected count tells whether a row was there; a store without a secret is no
    // failure and only sets existed to false.
    existed = affected > 0;
    return true;
}
