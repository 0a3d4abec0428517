#pragma once
#include "hqd/hqoutcome.h"

#include <QSqlDatabase>

// The "SELECT" of the protocol, for the addresses the administrator allowed it to: one statement,
// on a connection of an account that can only read, inside a read-only transaction that is rolled
// back. The reply text is the rows joined by ";", the first row the column names, the fields of a
// row joined by tabs (a ";" or tab inside a value goes out as "；" or a blank); the count is the
// number of data rows. A reply that would pass `maxChars` characters is refused instead.
HqOutcome readOnlySelect(const QSqlDatabase& reader, const QString& query, qsizetype maxChars);
