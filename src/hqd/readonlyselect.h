#pragma once
#include "frame/failure.h"
#include "hqd/hqoutcome.h"

#include <QSqlDatabase>

// The "SELECT" of the protocol, for the addresses the administrator allowed it to: one statement,
// on a connection of an account that can only read, inside a read-only transaction that is rolled
// back. The reply text is the rows joined by ";", the first row the column names, the fields of a
// row joined by tabs (a ";" or tab inside a value goes out as "；" or a blank); the count is the
// number of data rows. A reply that would pass `maxChars` characters is refused instead.
HqOutcome readOnlySelect(const QSqlDatabase& reader, const QString& query, qsizetype maxChars);

// True when the account of `reader` can change no table of the database: no superuser, and no
// insert, update, delete or truncate right on any table outside the system catalogues.
bool readerCannotWrite(const QSqlDatabase& reader, Failure& failure);
