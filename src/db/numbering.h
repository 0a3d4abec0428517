#pragma once
#include "values/failure.h"
#include <QSqlDatabase>
#include <QString>

class AppContext;

// The number text of the table path: period + "-" + 3 digits up to 999, period + the number from 1000 on.
QString numberText(const QString& period, long long number);

// Draws the next number of the series code/period. Never shows anything: a failure is
// recorded (log file or application log, by path) with its text in ctx.gMsg; `why` receives
// the database's failure behind it (none when the series itself gave no number).
bool basADODB_getXXNo(AppContext& ctx, const QString& code, const QString& period, long long& number, QString& text,
                      Failure* why = nullptr);
// The same on `db`, which need not be the main connection.
bool drawNumber(AppContext& ctx, const QSqlDatabase& db, const QString& code, const QString& period, long long& number,
                QString& text, Failure* why = nullptr);

// Moves the series code/period past `highestUsed`, when its next number is not above it already: the numbers other
// writers of the table used are passed in one step instead of one failed draw each.
bool passUsedNumbers(const QSqlDatabase& db, const QString& code, const QString& period, long long highestUsed, Failure& failure);
