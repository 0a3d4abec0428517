#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QString>

class AppContext;

// Deletes the row with that RNo from `table` of the main connection; true only when exactly one row went. A failed
// statement is recorded under "DelByRNo" and handed out in `why`; a row that is not there only gives false.
bool DelByRNo(AppContext& ctx, const QString& table, long long rno, Failure* why = nullptr);
// The same on `db`, as part of the work going on there.
bool deleteByRNoOn(AppContext& ctx, const QSqlDatabase& db, const QString& table, long long rno, Failure& failure);
