#pragma once
#include "values/failure.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// The lockouts of headquarters' service (HQ_LOCKOUT): an address turned away for wrong access codes until a time, in
// seconds since 1970.

// The lockouts that have not ended at `nowSecs`, by address.
bool readLockouts(const QSqlDatabase& db, qint64 nowSecs, QHash<QString, qint64>& untilSecs, Failure& failure);

// Keeps the lockout of `address` until `untilSecs`, in one transaction; ended lockouts are forgotten with it.
bool keepLockout(const QSqlDatabase& db, const QString& address, qint64 nowSecs, qint64 untilSecs, Failure& failure);
