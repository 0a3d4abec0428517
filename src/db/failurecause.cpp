#include "db/failurecause.h"

#include <QSqlError>

namespace {

FailureCause causeOfSqlState(const QString& state)
{
    // Class 08 is the connection's; 57P01-57P03 a server shut down or not yet accepting.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return FailureCause::ConnectionLost;
    if (state == QLatin1String("25006"))  // read-only transaction (a standby, or default_transaction_read_only)
        return FailureCause::ReadOnly;
    if (state == QLatin1String("53100"))  // disk full
        return FailureCause::DiskFull;
    // Lock not available, deadlock, serialization failure, too many connections.
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001")
        || state == QLatin1String("53300"))
        return FailureCause::Busy;
    return FailureCause::Database;
}

FailureCause causeOfSqliteCode(int code)
{
    // Extended codes carry the primary code in their low byte.
    switch (code & 0xff) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return FailureCause::Busy;
    case 8:  // SQLITE_READONLY: the file, or the folder where its journal goes
        return FailureCause::ReadOnly;
    case 13:  // SQLITE_FULL
        return FailureCause::DiskFull;
    default:
        return FailureCause::Database;
    }
}

}  // namespace

FailureCause causeOf(const QSqlError& error)
{
    // SQLSTATEs have five characters; SQLite's codes, extended ones too, at most four digits.
    const QString code = error.nativeErrorCode().trimmed();
    if (code.size() == 5)
        return causeOfSqlState(code);
    bool numeric = false;
    const int number = code.toInt(&numeric);
    if (numeric)
        return causeOfSqliteCode(number);
    // A server that went away leaves no SQLSTATE, only the client library's words.
    const QString text = error.text();
    if (error.type() == QSqlError::ConnectionError || text.contains(QLatin1String("server closed the connection"))
        || text.contains(QLatin1String("no connection to the server")) || text.contains(QLatin1String("terminating connection")))
        return FailureCause::ConnectionLost;
    return FailureCause::Database;
}
