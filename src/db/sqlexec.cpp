#include "db/sqlexec.h"
#include "db/failurecause.h"

#include <QSqlDriver>
#include <QSqlError>

namespace {

bool isSqlite(const QSqlDatabase& db)
{
    return db.driverName() == QStringLiteral("QSQLITE");
}

// Just past the quote that closes the literal or name opened at `open`; a doubled quote
// stands for one inside it. The end of the text when it is not closed.
qsizetype quotedEnd(const QString& sql, qsizetype open)
{
    const QChar quote = sql[open];
    qsizetype i = open + 1;
    while (i < sql.size()) {
        if (sql[i] != quote) {
            ++i;
        } else if (i + 1 < sql.size() && sql[i + 1] == quote) {
            i += 2;
        } else {
            return i + 1;
        }
    }
    return i;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// When a call of left (any letter case, blanks before the parenthesis) starts at `at`: the
// position just past its "(". Otherwise `at`.
qsizetype leftCallEnd(const QString& sql, qsizetype at)
{
    if (at > 0 && isWordChar(sql[at - 1]))
        return at;
    if (QStringView(sql).mid(at, 4).compare(QLatin1String("left"), Qt::CaseInsensitive) != 0)
        return at;
    qsizetype i = at + 4;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    return i < sql.size() && sql[i] == QLatin1Char('(') ? i + 1 : at;
}

}  // namespace

namespace sqlexec {

Failure failureOf(const QSqlError& error, const QString& sql)
{
    bool ok = false;
    long code = error.nativeErrorCode().toLong(&ok);
    if (!ok)
        code = failurecode::kProvider;
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("database error");
    return Failure::of(code, text + QStringLiteral(" [SQL: ") + sql + QStringLiteral("]"), causeOf(error));
}

Failure noRow(const QString& sql)
{
    return Failure::of(failurecode::kNoCurrentRecord,
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. [SQL: ") + sql
                           + QLatin1Char(']'),
                       FailureCause::RowGone);
}

QString adapt(const QSqlDatabase& db, const QString& sql)
{
    if (!isSqlite(db))
        return sql;
    // LEFT is a join keyword in SQLite; the function must be called by its quoted name. Text
    // literals and quoted names are copied as they stand.
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = quotedEnd(sql, i);
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (const qsizetype end = leftCallEnd(sql, i); end > i) {
            out += QStringLiteral("\"left\"(");
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// A statement on a connection that is no longer open: to the clerk, the connection was lost.
Failure closedFailure(const QString& sql)
{
    return Failure::of(failurecode::kObjectClosed,
                       QStringLiteral("Operation is not allowed when the object is closed. [SQL: ") + sql + QStringLiteral("]"),
                       FailureCause::ConnectionLost);
}

bool run(const QSqlDatabase& db, const QString& sql, QSqlQuery& query, Failure& failure)
{
    if (!db.isOpen()) {
        failure = closedFailure(sql);
        return false;
    }
    query = QSqlQuery(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.exec(adapt(db, sql))) {
        failure = failureOf(query.lastError(), sql);
        return false;
    }
    return true;
}

bool firstRecord(const QSqlDatabase& db, const QString& sql, std::optional<QSqlRecord>& record, Failure& failure)
{
    record.reset();
    QSqlQuery query;
    if (!run(db, sql, query, failure))
        return false;
    if (query.next())
        record = query.record();
    return true;
}

bool oneRecord(const QSqlDatabase& db, const QString& sql, QSqlRecord& record, Failure& failure)
{
    std::optional<QSqlRecord> first;
    if (!firstRecord(db, sql, first, failure))
        return false;
    if (!first) {
        failure = noRow(sql);
        return false;
    }
    record = *first;
    return true;
}

bool countOf(const QSqlDatabase& db, const QString& sql, qint64& count, Failure& failure)
{
    std::optional<QSqlRecord> record;
    if (!firstRecord(db, sql, record, failure))
        return false;
    count = record ? record->value(0).toLongLong() : 0;
    return true;
}

bool exec(const QSqlDatabase& db, const QString& sql, Failure& failure, long* affected)
{
    QSqlQuery query;
    if (!run(db, sql, query, failure))
        return false;
    if (affected)
        *affected = query.numRowsAffected();
    return true;
}

}  // namespace sqlexec

TransactionGuard::TransactionGuard(QSqlDatabase db)
    : m_db(std::move(db))
{}

TransactionGuard::~TransactionGuard()
{
    if (!m_open)
        return;
    if (isSqlite(m_db))
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    else
        m_db.rollback();
}

bool TransactionGuard::begin(Failure& failure, bool writeLock)
{
    if (isSqlite(m_db)) {
        // Qt's transaction() issues a deferred BEGIN; a write lock must be asked for by name.
        m_open = sqlexec::exec(m_db, writeLock ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), failure);
        return m_open;
    }
    m_open = m_db.transaction();
    if (!m_open)
        failure = m_db.isOpen() ? sqlexec::failureOf(m_db.lastError(), QStringLiteral("BEGIN"))
                                : sqlexec::closedFailure(QStringLiteral("BEGIN"));
    return m_open;
}

bool TransactionGuard::commit(Failure& failure)
{
    if (!m_open)
        return false;
    bool ok;
    if (isSqlite(m_db)) {
        ok = sqlexec::exec(m_db, QStringLiteral("COMMIT"), failure);
    } else {
        ok = m_db.commit();
        if (!ok)
            failure = sqlexec::failureOf(m_db.lastError(), QStringLiteral("COMMIT"));
    }
    if (ok)
        m_open = false;
    return ok;
}
