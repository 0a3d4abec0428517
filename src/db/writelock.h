#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class AppContext;

// Serialising the writers of several workstations on one database. A check that decides a
// write runs inside the write's transaction, after the lock, so that two writers can never
// both pass it. The transaction is opened with TransactionGuard::begin(failure, true): on
// SQLite that already holds the database's one write lock.

// Waits for, and holds until the transaction ends, the lock of `key`: on PostgreSQL an advisory
// lock, so writers of other keys go on undisturbed; on SQLite the write lock held suffices.
bool lockKey(const QSqlDatabase& db, const QString& key, Failure& failure);

// Runs `steps` in one write transaction on `db` (TransactionGuard::begin(failure, true)) and
// commits when they return true; any other way out rolls back. A failure left in `failure`, or
// one of beginning or committing, is recorded under `procName` (unless a step recorded it under
// its own name, failure.where) and handed out in `why`; a step that refuses returns false and
// leaves `failure` empty.
bool writeInTransaction(AppContext& ctx, const QSqlDatabase& db, const QString& procName,
                        const std::function<bool(Failure& failure)>& steps, Failure* why = nullptr);

// What a select of rows about to be changed ends with, so that other writers of those rows wait
// for the transaction: " FOR UPDATE" on PostgreSQL; nothing on SQLite.
QString rowLockClause(const QSqlDatabase& db);
