#include "hqd/readonlyselect.h"
#include "db/sqlexec.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

QString cell(const QVariant& value)
{
    QString text = value.isNull() ? QString() : value.toString();
    text.replace(QLatin1Char(';'), QStringLiteral("；")).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// Leaves the session as it was before the query: a lock or setting taken by a function the query
// called does not outlive it.
void resetSession(const QSqlDatabase& reader)
{
    Failure ignored;
    sqlexec::exec(reader, QStringLiteral("DISCARD ALL"), ignored);
}

}  // namespace

HqOutcome readOnlySelect(const QSqlDatabase& reader, const QString& sql, qsizetype maxChars)
{
    Failure failure;
    if (!sqlexec::exec(reader, QStringLiteral("BEGIN READ ONLY"), failure))
        return HqOutcome::failed(hqstatus::kDatabase, QStringLiteral("總部資料庫無法查詢"), failure.description);
    HqOutcome outcome;
    // A prepared statement holds exactly one statement: "...; DELETE ..." cannot ride along.
    QSqlQuery query(reader);
    query.setForwardOnly(true);
    if (!query.prepare(sql) || !query.exec()) {
        outcome = HqOutcome::failed(hqstatus::kRefused, QStringLiteral("查詢失敗: ") + query.lastError().text().trimmed());
    } else {
        const QSqlRecord columns = query.record();
        QStringList names;
        for (int c = 0; c < columns.count(); ++c)
            names << cell(columns.fieldName(c));
        QString text = names.join(QLatin1Char('\t'));
        qint64 rows = 0;
        while (query.next() && text.size() <= maxChars) {
            QStringList fields;
            for (int c = 0; c < columns.count(); ++c)
                fields << cell(query.value(c));
            text += QLatin1Char(';') + fields.join(QLatin1Char('\t'));
            ++rows;
        }
        if (text.size() > maxChars)
            outcome = HqOutcome::failed(hqstatus::kRefused, QStringLiteral("查詢結果超過%1個字,請縮小範圍").arg(maxChars));
        else
            outcome = HqOutcome::done(text, rows);
    }
    // The transaction ends before the statement is let go, which a failed transaction would refuse.
    Failure ignored;
    sqlexec::exec(reader, QStringLiteral("ROLLBACK"), ignored);
    query = QSqlQuery();
    resetSession(reader);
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
    if (!sqlexec::run(reader, sql, query, failure) || !query.next())
        return false;
    if (query.value(0).toBool()) {
        failure = Failure::of(0, QStringLiteral("the SELECT account can change tables; give it read rights only"));
        return false;
    }
    return true;
}
