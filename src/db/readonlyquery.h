#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

// Statements that a caller hands in, run so that they can change nothing.

enum class ReadOnlyRun { Ran, Refused, NotStarted };

// Runs `sql` as one prepared statement (a second statement cannot ride along) inside a read-only
// transaction that is rolled back, then resets the session, so that a lock or setting taken by a
// function the statement called does not outlive it. `columns` hears the result's columns once,
// `row` every row until it returns false. Refused: the database refused the statement, `refusal`
// says why. NotStarted: the transaction could not begin (`failure`).
ReadOnlyRun runReadOnly(const QSqlDatabase& reader, const QString& sql, const std::function<void(const QSqlRecord&)>& columns,
                        const std::function<bool(const QSqlQuery&)>& row, QString& refusal, Failure& failure);

// True when the account of `reader` can change no table of the database: no superuser, and no
// insert, update, delete or truncate right on any table outside the system catalogues.
bool readerCannotWrite(const QSqlDatabase& reader, Failure& failure);

// Whether the server still answers on `db`: a connection it dropped fails here.
bool connectionAnswers(const QSqlDatabase& db, Failure& failure);
