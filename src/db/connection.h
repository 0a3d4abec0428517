#pragma once
#include "frame/appcontext.h"
#include "frame/scramble.h"

#include <QSqlDatabase>
#include <QString>

// Opens a connection from an ADO-style connection string into `conn` (a new connection;
// what `conn` held is closed). SQLite files must exist unless `createSqliteFile`. The command
// time-out (0: none) limits a PostgreSQL statement; on SQLite it is the wait for a file that
// another connection holds locked, 15 s without one.
// A refused opening is recorded in the error file as "ConnectADO:" + the masked string.
bool ConnectADO(AppContext& ctx, const QString& cntStr, QSqlDatabase& conn, int commandTimeoutSecs = 0,
                bool createSqliteFile = false);
// Closes a connection opened by ConnectADO and forgets it.
void closeConnection(QSqlDatabase& conn);

// A connection that lives for one operation: closed on every way out of it.
struct ScopedConnection {
    QSqlDatabase db;
    ScopedConnection() = default;
    ~ScopedConnection() { closeConnection(db); }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
};

// Why the main database was not opened: the text the clerk is shown, and whether it is because the
// network is down (told as a plain message rather than as a failure).
struct MainDbRefusal {
    QString text;
    bool networkDown = false;
};

// Opens gConn from the per-user settings store. A main database that
// cannot be read (no database, damaged, without the parameter table, or held locked by another
// program) is refused like one that does not open. On failure fills `refusal` and returns
// false; the caller shows it and ends the program.
bool basADODB_InitGCNT(AppContext& ctx, MainDbRefusal& refusal, const QString& apid = {}, const QString& commandTimeout = {});

// The connection string `conn` was opened with by ConnectADO; empty for another connection.
QString openedFrom(const QSqlDatabase& conn);
// The kind key of a connection string: "POSTGRE", "SQLITE3" or the provider's first 7 letters.
QString dbKindKey(const QString& cntStr);

// True when any non-loopback network interface is up and running.
bool IsNetworkAlive();
