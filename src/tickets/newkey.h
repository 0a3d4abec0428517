#pragma once
#include "values/failure.h"

#include <QSqlDatabase>

class AppContext;

// Runs an insert on `conn` and reads the key the database gave the new row with the
// connected kind's last-key query (gIdentitySQL): the first column of its first row, 0 when
// that is empty.
bool insertWithKey(AppContext& ctx, const QSqlDatabase& conn, const QString& insertSql, qint64& key, Failure& failure);
