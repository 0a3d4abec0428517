#pragma once
#include "frame/hqsecrets.h"

#include <QString>

class AppContext;

// The headquarters ticket database "ZHQ" on `host`, as the account QXSA, in the form of the
// PostgreSQL ODBC driver. Installations keep the usual port; the port is a setting so that a
// server on another port (a test server) can stand in.
QString hqDatabaseCntStr(const QString& host, const QString& password, int port = hqsecrets::kDefaultDatabasePort);

// Replaces gConn by the headquarters database on `host`, with the password and port of the
// installation's settings. False when it cannot be opened or no
// password is set; gConn is closed then, and the refusal is in the error file.
bool OpenHQDatabase(AppContext& ctx, const QString& host);
