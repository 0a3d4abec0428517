#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <optional>

// The one way statements reach a database: every prepare and exec is checked, and a
// failure carries the driver's text and the statement.
namespace sqlexec {

// Runs `sql` into `query` (forward only, exact numerics).
bool run(const QSqlDatabase& db, const QString& sql, QSqlQuery& query, Failure& failure);
// The first record of `sql` into `record`, nothing when there is none.
bool firstRecord(const QSqlDatabase& db, const QString& sql, std::optional<QSqlRecord>& record, Failure& failure);
// The first record of `sql`, which must have one: none is a failure (sqlexec::noRow).
bool oneRecord(const QSqlDatabase& db, const QString& sql, QSqlRecord& record, Failure& failure);
// The first column of the first record of a count statement; 0 when there is no record.
bool countOf(const QSqlDatabase& db, const QString& sql, qint64& count, Failure& failure);
// Runs a statement that returns no rows; `affected` receives the records-affected count.
bool exec(const QSqlDatabase& db, const QString& sql, Failure& failure, long* affected = nullptr);
// The failure record of a statement: the driver's code and text with the statement appended.
Failure failureOf(const QSqlError& error, const QString& sql);
// The failure record of a statement that found no row where one had to be (another workstation deleted it).
Failure noRow(const QString& sql);
// The failure record of a statement on a connection that is not open.
Failure closedFailure(const QString& sql);
// Kind-specific rewriting of a statement for the connected database.
QString adapt(const QSqlDatabase& db, const QString& sql);

}  // namespace sqlexec

// Rolls back unless committed. `writeLock` takes the database's write lock at once
// (SQLite BEGIN IMMEDIATE), so that read-then-write sequences cannot interleave.
class TransactionGuard {
public:
    explicit TransactionGuard(QSqlDatabase db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    bool begin(Failure& failure, bool writeLock = false);
    bool commit(Failure& failure);

private:
    QSqlDatabase m_db;
    bool m_open = false;
};
