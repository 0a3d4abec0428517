#pragma once
#include "frame/appcontext.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// The databases a benchmark runs on: an SQLite file, and a database of its own on the
// PostgreSQL server named by QX_TEST_PG_PORT (QX_TEST_PG_USER), when one is configured.
struct BenchTarget {
    QString kind;      // "sqlite" or "postgres"
    QString cntStr;    // the program's connection text
    QString file;      // SQLite: the database file
    QString conninfo;  // PostgreSQL: libpq's connection text
};

// Creates the database (schema applied) and drops a PostgreSQL one again when destroyed.
class BenchDatabase {
public:
    BenchDatabase(const QString& kind, const QString& name);
    ~BenchDatabase();
    bool ok() const { return m_ok; }
    const BenchTarget& target() const { return m_target; }

private:
    BenchTarget m_target;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pgName;
    bool m_ok = false;
};

// True when a PostgreSQL server is configured for the benchmarks.
bool pgConfigured();
// Opens `target` as ctx.gConn with the dialect set.
bool openTarget(AppContext& ctx, const BenchTarget& target);
// Runs one statement on ctx.gConn; prints the failure.
bool benchExec(AppContext& ctx, const QString& sql);
// Deletes every sale: the ticket rows and their headers.
bool clearAllSales(AppContext& ctx);
// Runs `work` and prints the plan of every statement it ran: SQLite's query plan of each, or PostgreSQL's plans with
// their actual rows and times as auto_explain reports them.
void printPlans(AppContext& ctx, const std::function<void()>& work);
