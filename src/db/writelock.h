#pragma once
#include "frame/failure.h"

#include <QSqlDatabase>
#include <QString>

// Serialising the writers of several workstations on one database. A check that decides a
// write runs inside the write's transaction, after the lock, so that two writers can never
// both pass it. The transaction is opened with TransactionGuard::begin(failure, true): on
// SQLite that already holds the database's one write lock.

// Waits for, and holds until the transaction ends, the lock of `key`: on PostgreSQL an advisory
// lock, so writers of other keys go on undisturbed; on SQLite the write lock held suffices.
bool lockKey(const QSqlDatabase& db, const QString& key, Failure& failure);

// What a select of rows about to be changed ends with, so that other writers of those rows wait
// for the transaction: " FOR UPDATE" on PostgreSQL; nothing on SQLite.
QString rowLockClause(const QSqlDatabase& db);
