/*
 * Runs a caller's statement inside a read-only transaction and streams its columns and rows to
 * callbacks. Afterwards it rolls back and resets the session. readerCannotWrite checks through the
 * PostgreSQL catalogues that the reading account holds no write right. connectionAnswers tests the
 * connection with a trivial query.
 */
#include "db/readonlyquery.h"
#include "db/sqlexec.h"

#include <QSqlError>

ReadOnlyRun runReadOnly(const QSqlDatabase& reader, const QString& sql, const std::function<void(const QSqlRecord&)>& columns,
                        const std::function<bool(const QSqlQuery&)>& row, QString& refusal, Failure& failure)
{
    if (!sqlexec::exec(reader, QStringLiteral("BEGIN READ ONLY"), failure))
        return ReadOnlyRun::NotStarted;
    ReadOnlyRun outcome = ReadOnlyRun::Ran;
    QSqlQuery query(reader);
    query.setForwardOnly(true);
    // A prepared statement takes one command, so a second one after ";" is refused here.
    if (!query.prepare(sql) || !query.exec()) {
        refusal = query.lastError().text().trimmed();
        outcome = ReadOnlyRun::Refused;
    } else {
        columns(query.record());
        // Reading stops at the last row or as soon as `row` returns false.
        while (query.next() && row(query)) {}
    }
    // The transaction ends before the statement is let go, which a failed transaction would refuse.
    Failure ignored;
    // Rollback and reset failures are ignored; the outcome reflects only the statement.
    sqlexec::exec(reader, QStringLiteral("ROLLBACK"), ignored);
    query = QSqlQuery();
    // DISCARD ALL drops session state such as settings, prepared statements and temporary tables
    // left by the statement.
    sqlexec::exec(reader, QStringLiteral("DISCARD ALL"), ignored);
    return outcome;
}

bool readerCannotWrite(const QSqlDatabase& reader, Failure& failure)
{
    QSqlQuery query;
    const QString sql = QStringLiteral(
        "Select (Select rolsuper From pg_roles Where rolname = current_user) "
        "  or exists (Select 1 From pg_class c Join pg_namespace n On n.oid = c.relnamespace "
        "   Where c.relkind In ('r', 'p', 'v', 'm', 'f') And n.nspname Not Like 'pg\\_%' And n.nspname <> 'information_schema' "
        "   And (has_table_privilege(c.oid, 'INSERT') Or has_table_privilege(c.oid, 'UPDATE') "
        "     Or has_table_privilege(c.oid, 'DELETE') Or has_table_privilege(c.oid, 'TRUNCATE')))");
    // A failed query sets `failure`; a missing row returns false with `failure` left untouched.
    if (!sqlexec::run(reader, sql, query, failure) || !query.next())
        return false;
    // True when the account is a superuser or may insert, update, delete or truncate any table,
    // view, materialized view or foreign table outside the system schemas.
    if (query.value(0).toBool()) {
        failure = Failure::of(0, QStringLiteral("the SELECT account can change tables; give it read rights only"));
        return false;
    }
    return true;
}

bool connectionAnswers(const QSqlDatabase& db, Failure& failure)
{
    return sqlexec::exec(db, QStringLiteral("SELECT 1"), failure);
}
