/*
 * Maps a connection to the SQL wording of its database kind. dialectOfKind builds one static
 * Dialect per kind on its first call and hands out references that stay valid for the rest of the
 * program. dialectOf asks the driver first and falls back to the kind key of the string ConnectADO
 * opened the connection with.
 */
#include "db/dialect.h"
#include "db/connection.h"

#include <QSqlDriver>

namespace {

Dialect make(const char16_t* dbType, const char16_t* nowSql, const char16_t* identitySql, const char16_t* dateQuote)
{
    return {QString::fromUtf16(dbType), QString::fromUtf16(nowSql), QString::fromUtf16(identitySql),
            QString::fromUtf16(dateQuote)};
}

constexpr const char16_t* kMsIdentity = u" SELECT @@IDENTITY AS 'NewRNo' ";

}  // namespace

const Dialect& dialectOfKind(const QString& kind)
{
    static const Dialect sqlite =
        make(u"SQLITE", u"strftime('%Y-%m-%d %H:%M:%S' , 'now', 'localtime')", u" SELECT last_insert_rowid() AS NewRNo ", u"'");
    static const Dialect postgres = make(u"PG_SQL", u"now()", u" SELECT lastval() AS NewRNo ", u"'");
    static const Dialect msSql = make(u"MS_SQL", u"getDate()", kMsIdentity, u"'");
    static const Dialect oracle = make(u"ORACLE", u"SYSDATE", kMsIdentity, u"TO_DATE");
    static const Dialect access = make(u"ACCESS", u"now()", kMsIdentity, u"#");
    static const Dialect other = make(u"SQL_DB", u"getDate()", kMsIdentity, u"'");
    // Keys are those of dbKindKey; "MSDASQL" reads as PostgreSQL, and any key not listed here gets
    // the generic SQL_DB dialect.
    if (kind == QStringLiteral("SQLITE3"))
        return sqlite;
    if (kind == QStringLiteral("SQLOLED"))
        return msSql;
    if (kind == QStringLiteral("MSDAORA"))
        return oracle;
    if (kind == QStringLiteral("MSDASQL") || kind == QStringLiteral("POSTGRE"))
        return postgres;
    if (kind == QStringLiteral("MICROSO"))
        return access;
    return other;
}

const Dialect& dialectOf(const QSqlDatabase& db)
{
    // QPSQL, and QODBC over the PostgreSQL driver, both tell their kind.
    if (const QSqlDriver* driver = db.driver()) {
        if (driver->dbmsType() == QSqlDriver::PostgreSQL)
            return dialectOfKind(QStringLiteral("POSTGRE"));
        if (driver->dbmsType() == QSqlDriver::SQLite)
            return dialectOfKind(QStringLiteral("SQLITE3"));
    }
    // Any other driver is judged by the string it was opened from, which openedFrom knows only for
    // a connection ConnectADO opened.
    return dialectOfKind(dbKindKey(openedFrom(db)));
}
