#include "db/sqlexec.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

namespace {

Failure failureOf(const QSqlError& error, const QString& sql)
{
    bool ok = false;
    long code = error.nativeErrorCode().toLong(&ok);
    if (!ok)
        code = -2147467259;  // the generic provider failure code
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("database error");
    return Failure::of(code, text + QStringLiteral(" [SQL: ") + sql + QStringLiteral("]"));
}

bool isSqlite(const QSqlDatabase& db)
{
    return db.driverName() == QStringLiteral("QSQLITE");
}

}  // namespace

namespace sqlexec {

QString adapt(const QSqlDatabase& db, const QString& sql)
{
    if (!isSqlite(db))
        return sql;
    // LEFT is a join keyword in SQLite; the function must be called by its quoted name.
    static const QRegularExpression leftCall(QStringLiteral(R"((?<![\w"])left\s*\()"), QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    out.replace(leftCall, QStringLiteral("\"left\"("));
    return out;
}

bool run(const QSqlDatabase& db, const QString& sql, QSqlQuery& query, Failure& failure)
{
    if (!db.isOpen()) {
        failure = Failure::of(
            3704, QStringLiteral("Operation is not allowed when the object is closed. [SQL: ") + sql + QStringLiteral("]"));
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
        failure = failureOf(m_db.lastError(), QStringLiteral("BEGIN"));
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
            failure = failureOf(m_db.lastError(), QStringLiteral("COMMIT"));
    }
    if (ok)
        m_open = false;
    return ok;
}
