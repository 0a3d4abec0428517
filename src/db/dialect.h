#pragma once
#include <QSqlDatabase>
#include <QString>

// What the SQL of one database kind writes differently: the current time, the key of the row
// just inserted and how a date literal is quoted. It is read from the connection a statement
// runs on, so that a statement and the database it runs on can never disagree.
struct Dialect {
    QString dbType;       // "SQLITE", "PG_SQL", ... (gDBType)
    QString nowSql;       // the current local time (gNowSQL)
    QString identitySql;  // the key of the row just inserted (gIdentitySQL)
    QString dateQuote;    // the quote of a date literal, or "TO_DATE" (gDateQuote)

    bool isPostgres() const { return dbType == QStringLiteral("PG_SQL"); }
    bool isSqlite() const { return dbType == QStringLiteral("SQLITE"); }
};

// The dialect of a kind key of a connection string (dbKindKey: "POSTGRE", "SQLITE3", ...).
const Dialect& dialectOfKind(const QString& kindKey);
// The dialect of an open connection: its driver's kind, or for a driver that serves several
// kinds (ODBC) the kind of the string it was opened with.
const Dialect& dialectOf(const QSqlDatabase& db);
