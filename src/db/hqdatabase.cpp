/*
 * Builds the headquarters connection string and opens it into gConn.
 */
#include "db/hqdatabase.h"
#include "frame/appcontext.h"
#include "db/connection.h"
#include "db/connstring.h"

QString hqDatabaseCntStr(const QString& host, const QString& password, int port)
{
    // The password is quoted so that a ";" or "}" in it cannot end the value or add keys.
    return QStringLiteral("DRIVER={PostgreSQL Unicode};DATABASE=ZHQ;SERVER=") + host + QStringLiteral(";PORT=")
        + QString::number(port) + QStringLiteral(";UID=QXSA;PWD=") + connstring::quoteValue(password) + QStringLiteral(";");
}

bool OpenHQDatabase(AppContext& ctx, const QString& host)
{
    const QString password = hqsecrets::databasePassword();
    // Nothing is tried without a password, but gConn is still closed.
    if (password.isEmpty()) {
        closeConnection(ctx.gConn);
        return false;
    }
    return ConnectADO(ctx, hqDatabaseCntStr(host, password, hqsecrets::databasePort()), ctx.gConn);
}
