#pragma once
#include <QSqlDatabase>
#include <QString>

class AppContext;

// Deletes the row with that RNo from `table` of the main connection; true only when exactly one row went.
bool DelByRNo(AppContext& ctx, const QString& table, long long rno);
// The same on `db`, as part of the work going on there.
bool deleteByRNoOn(AppContext& ctx, const QSqlDatabase& db, const QString& table, long long rno);
