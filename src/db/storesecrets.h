#pragma once
#include "values/failure.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The stores' secrets at headquarters (HQ_STORE_SECRET): only a digest of each is kept, never the secret itself.

struct StoreSecretRow {
    QString storeId;
    qint64 madeAtSecs = 0;  // seconds since 1970, UTC
};

// Every store's digest, by store.
bool readStoreSecretHashes(const QSqlDatabase& db, QHash<QString, QString>& hashes, Failure& failure);

// The stores that have a secret, by store, with when it was made.
bool listStoreSecrets(const QSqlDatabase& db, QList<StoreSecretRow>& rows, Failure& failure);

// Gives `storeId` the secret whose digest is `hash`, in place of any earlier one, in one transaction.
bool keepStoreSecret(const QSqlDatabase& db, const QString& storeId, const QString& hash, qint64 madeAtSecs, Failure& failure);

// Takes the store's secret away; `existed` says whether it had one.
bool revokeStoreSecret(const QSqlDatabase& db, const QString& storeId, bool& existed, Failure& failure);
