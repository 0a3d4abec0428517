#include "db/sqlitebackup.h"

#include <QFile>
#include <algorithm>
#include <sqlite3.h>

namespace {

// A step that meets another connection's lock is tried again after a pause without starting the
// copy over; the steps are small enough that a pause comes soon after a lock is taken.
constexpr int kPagesPerStep = 256;
constexpr int kPauseMs = 20;

// The time left to wait for other connections' locks, spent in pauses.
class Patience {
public:
    explicit Patience(int waitMs)
        : m_leftMs(waitMs)
    {}

    // Pauses once; false when the time is spent.
    bool pause()
    {
        if (m_leftMs <= 0)
            return false;
        const int ms = std::min(kPauseMs, m_leftMs);
        sqlite3_sleep(ms);
        m_leftMs -= ms;
        return true;
    }

private:
    int m_leftMs;
};

bool heldByOther(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

Failure failureOf(int rc, const QString& file, const char* message)
{
    return Failure::of(rc, file + QStringLiteral(": ") + QString::fromUtf8(message ? message : sqlite3_errstr(rc)),
                       heldByOther(rc) ? FailureCause::Busy : FailureCause::Database);
}

Failure failureOf(const QString& file, const QString& reason)
{
    return Failure::of(failurecode::kProgram, file + QStringLiteral(": ") + reason, FailureCause::Database);
}

// One connection through SQLite's own interface (the backup has none in the Qt driver), closed at
// the end of its scope; closing also ends a transaction left open.
struct Connection {
    QString file;
    sqlite3* db = nullptr;

    Connection() = default;
    ~Connection() { sqlite3_close_v2(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open(const QString& path, int flags, Failure& failure)
    {
        file = path;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            failure = failureOf(rc, file, db ? sqlite3_errmsg(db) : nullptr);
            return false;
        }
        sqlite3_extended_result_codes(db, 1);
        return true;
    }

    Failure lastFailure() const { return failureOf(sqlite3_extended_errcode(db), file, sqlite3_errmsg(db)); }

    // Runs one statement to its end, again after a pause while another connection holds a lock
    // it needs; the first column of each row in `rows`.
    bool run(const QByteArray& sql, Patience& patience, QStringList& rows, Failure& failure)
    {
        for (;;) {
            rows.clear();
            sqlite3_stmt* statement = nullptr;
            int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
            while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
                rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
                rc = SQLITE_OK;
            }
            sqlite3_finalize(statement);
            if (rc == SQLITE_DONE)
                return true;
            if (!heldByOther(rc) || !patience.pause()) {
                failure = failureOf(rc, file, sqlite3_errmsg(db));
                return false;
            }
        }
    }

    bool run(const QByteArray& sql, Patience& patience, Failure& failure)
    {
        QStringList rows;
        return run(sql, patience, rows, failure);
    }
};

// Copies all pages of `source` into `target` in steps. The source's snapshot is held by the
// caller, so no step starts the copy over and every successful step comes nearer its end.
bool copyPages(Connection& source, Connection& target, Patience& patience, Failure& failure)
{
    sqlite3_backup* backup = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!backup) {
        failure = target.lastFailure();
        return false;
    }
    int rc = SQLITE_OK;
    int steps = 0;
    bool runaway = false;
    do {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_OK)
            runaway = ++steps > sqlite3_backup_pagecount(backup) / kPagesPerStep + 1;
    } while (!runaway && (rc == SQLITE_OK || (heldByOther(rc) && patience.pause())));
    // Errors of the steps stay with the backup until it is finished, then with the target.
    const int finished = sqlite3_backup_finish(backup);
    if (runaway) {
        failure = failureOf(source.file, QStringLiteral("the copy did not come to its end; the database kept changing under it"));
        return false;
    }
    if (rc == SQLITE_DONE && finished == SQLITE_OK)
        return true;
    failure = target.lastFailure();
    if (heldByOther(rc))
        failure.description += QStringLiteral(" (other connections held it locked for longer than the copy waits)");
    return false;
}

}  // namespace

namespace sqlitebackup {

bool copy(const QString& from, const QString& to, bool fromReadOnly, Failure& failure, int waitMs)
{
    Patience patience(waitMs);
    Connection source;
    Connection target;
    if (!source.open(from, fromReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, failure)
        || !target.open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, failure))
        return false;
    // The first page copied carries the source's journal mode into the target.
    QStringList rows;
    if (!target.run(QByteArrayLiteral("PRAGMA journal_mode"), patience, rows, failure))
        return false;
    const QByteArray targetMode = rows.value(0).toLatin1();
    // One read transaction around all the steps: every step reads the same snapshot, where a
    // write committed between two steps would otherwise make the copy start over.
    if (!source.run(QByteArrayLiteral("BEGIN"), patience, failure)
        || !source.run(QByteArrayLiteral("SELECT count(*) FROM sqlite_schema"), patience, failure)
        || !copyPages(source, target, patience, failure) || !source.run(QByteArrayLiteral("COMMIT"), patience, failure))
        return false;
    // A target in write-ahead-log mode keeps it through the copy by itself.
    if (targetMode == "wal")
        return true;
    return target.run(QByteArrayLiteral("PRAGMA journal_mode=") + targetMode, patience, failure);
}

bool check(const QString& file, const QStringList& tables, Failure& failure, int waitMs)
{
    Patience patience(waitMs);
    Connection db;
    QStringList rows;
    if (!db.open(file, SQLITE_OPEN_READONLY, failure)
        || !db.run(QByteArrayLiteral("PRAGMA integrity_check"), patience, rows, failure))
        return false;
    if (rows != QStringList{QStringLiteral("ok")}) {
        failure =
            failureOf(file, QStringLiteral("integrity check failed: ") + rows.mid(0, 3).join(QStringLiteral("; ")).simplified());
        return false;
    }
    if (!db.run(QByteArrayLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"), patience, rows, failure))
        return false;
    QStringList missing;
    for (const QString& table : tables)
        if (!rows.contains(table, Qt::CaseInsensitive))
            missing << table;
    if (missing.isEmpty())
        return true;
    failure = failureOf(file,
                        QStringLiteral("lacks the table") + (missing.size() > 1 ? QStringLiteral("s ") : QStringLiteral(" "))
                            + missing.join(QStringLiteral(", ")));
    return false;
}

}  // namespace sqlitebackup
