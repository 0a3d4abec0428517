#pragma once
#include "pgserver.h"
#include "frame/appcontext.h"

#include <QSqlDatabase>
#include <QString>

// The headquarters database ZHQ that every test server holds (scripts/pg-server.sh), owned by
// the account QXSA. There is one ZHQ per server, so the tests that use it take the CTest
// resource lock "zhq"; each instance starts from empty tables. Tests skip without a server;
// with one, a ZHQ that cannot be opened is a failure.
class HqTestDb {
public:
    static constexpr const char* kUnavailable = "the test server has no ZHQ for QXSA (start it again with scripts/pg-server.sh)";

    HqTestDb();
    ~HqTestDb();
    HqTestDb(const HqTestDb&) = delete;
    HqTestDb& operator=(const HqTestDb&) = delete;

    bool available() const { return m_db.isOpen(); }
    // QX_TEST_HQ_PASSWORD, else the default of the server script.
    static QString password();
    // Gives the installation of the running test the password and port of this server, as
    // `qxadmin hq-secrets` does.
    static bool configure();
    // A connection of its own, opened apart from the program's headquarters switch, for
    // preparing and checking rows.
    const QSqlDatabase& db() const { return m_db; }
    // Opens the connection again, keeping the tables as they are: after the server was restarted.
    bool reopen();

private:
    bool open();
    AppContext m_ctx;
    QSqlDatabase m_db;
};
