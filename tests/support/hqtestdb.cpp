/*
 * Opens its own connection to ZHQ and empties every public table, restarting identities, so each
 * instance begins blank. When no table is listed or the truncation fails, the connection is closed
 * and available() reads false.
 */
#include "hqtestdb.h"
#include "frame/hqsecrets.h"
#include "db/connection.h"
#include "db/sqlexec.h"

#include <QSqlQuery>
#include <QStringList>

HqTestDb::HqTestDb()
{
    if (!open())
        return;
    QSqlQuery tables;
    Failure failure;
    QStringList names;
    if (sqlexec::run(m_db, QStringLiteral("Select tablename From pg_tables Where schemaname = 'public'"), tables, failure))
        while (tables.next())
            names << tables.value(0).toString();
    // An empty list would produce a malformed Truncate statement, so it counts as failure just as
    // a failed truncation does.
    if (names.isEmpty()
        || !sqlexec::exec(
            m_db, QStringLiteral("Truncate ") + names.join(QStringLiteral(", ")) + QStringLiteral(" Restart Identity"), failure))
        closeConnection(m_db);
}

HqTestDb::~HqTestDb()
{
    closeConnection(m_db);
}

bool HqTestDb::open()
{
    const QString cnt = QStringLiteral("Provider=PostgreSQL;Server=127.0.0.1;Port=%1;Database=ZHQ;User ID=QXSA;Password=%2;")
                            .arg(pgserver::port())
                            .arg(password());
    // pgserver::given() is checked first, so no connection is tried without a server.
    return pgserver::given() && ConnectADO(m_ctx, cnt, m_db);
}

bool HqTestDb::reopen()
{
    closeConnection(m_db);
    return open();
}

QString HqTestDb::password()
{
    return qEnvironmentVariable("QX_TEST_HQ_PASSWORD", QStringLiteral("QxHq-2468"));
}

bool HqTestDb::configure()
{
    // The port is set only after the password was stored.
    return hqsecrets::setDatabasePassword(password()) && hqsecrets::setDatabasePort(pgserver::port());
}
