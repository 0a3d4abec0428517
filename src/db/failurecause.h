#pragma once
#include "values/failure.h"

class QSqlError;

// The cause of a database failure, from the driver's code: SQLSTATE on PostgreSQL, the result
// code on SQLite; Database when it names none the clerk could act on.
FailureCause causeOf(const QSqlError& error);
