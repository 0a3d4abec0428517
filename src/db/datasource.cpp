/*
 * Picks where a connection reads from: its string's "Data Source" or "Server" key, else its host
 * name, else its database name unless the driver is ODBC.
 */
#include "db/datasource.h"
#include "db/connstring.h"

QString connectionDataSource(const QString& cntStr, const QSqlDatabase& conn)
{
    for (const char* key : {"Data Source", "Server"}) {
        const QString v = connstring::value(cntStr, QString::fromLatin1(key));
        if (!v.isEmpty())
            return v;
    }
    if (!conn.hostName().isEmpty())
        return conn.hostName();
    return conn.driverName() == QStringLiteral("QODBC") ? QString() : conn.databaseName();
}
