/*
 * Creates the databases the benchmarks run on and gives them helpers that work on ctx.gConn.
 * BenchDatabase makes either an SQLite file in a temporary folder or a new PostgreSQL database,
 * created through a separate administrative connection. It applies the main schema over a
 * connection of its own and closes that connection, so a benchmark must then call openTarget to
 * set ctx.gConn before benchExec, clearAllSales or printPlans. printPlans takes the driver's
 * native handle to collect what its work runs and prints each statement's plan.
 */
#include "benchtargets.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexec.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// libpq connection text for the loopback server, with the port from QX_TEST_PG_PORT and the user
// from QX_TEST_PG_USER (postgres when unset) and no password; callers append the dbname.
QString pgServer()
{
    return QStringLiteral("host=127.0.0.1 port=%1 user=%2")
        .arg(qEnvironmentVariable("QX_TEST_PG_PORT"), qEnvironmentVariable("QX_TEST_PG_USER", QStringLiteral("postgres")));
}

// Each statement gets its own connection to the postgres maintenance database, because a database
// cannot be created or dropped from a session inside it. Only PGRES_COMMAND_OK counts as success,
// and the libpq error is printed otherwise. The result and the connection are freed on both paths.
bool adminExec(const QString& sql)
{
    PGconn* conn = PQconnectdb((pgServer() + QStringLiteral(" dbname=postgres")).toUtf8().constData());
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", PQerrorMessage(conn));
    PQclear(result);
    PQfinish(conn);
    return ok;
}

// SQLite trace callback: `into` is the list handed over at the trace_v2 call, and `text` is the
// SQL of the statement being run.
int collectSql(unsigned, void* into, void*, void* text)
{
    static_cast<QStringList*>(into)->append(QString::fromUtf8(static_cast<const char*>(text)));
    return 0;
}

// libpq notice processor; trimming drops the line end that libpq messages carry.
void collectNotice(void* into, const char* message)
{
    static_cast<QStringList*>(into)->append(QString::fromUtf8(message).trimmed());
}

}  // namespace

bool pgConfigured()
{
    return !qEnvironmentVariableIsEmpty("QX_TEST_PG_PORT");
}

// Any kind other than "sqlite" is treated as PostgreSQL.
BenchDatabase::BenchDatabase(const QString& kind, const QString& name)
{
    m_target.kind = kind;
    if (kind == QStringLiteral("sqlite")) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_target.file = m_dir->filePath(name + QStringLiteral(".db"));
        m_target.cntStr = QStringLiteral("Provider=SQLite3;Data Source=") + m_target.file;
    } else {
        // For example, name "sales" gives the database qxbench_sales.
        m_pgName = QStringLiteral("qxbench_") + name;
        // Removes a database of that name left behind, and FORCE ends sessions still attached; a
        // failed drop is ignored and CREATE reports the problem.
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName + QStringLiteral(" WITH (FORCE)"));
        // On a failed CREATE, m_ok stays false and cntStr stays empty; the destructor still drops
        // by name.
        if (!adminExec(QStringLiteral("CREATE DATABASE ") + m_pgName + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0")))
            return;
        m_target.conninfo = pgServer() + QStringLiteral(" dbname=") + m_pgName;
        m_target.cntStr = QStringLiteral("Provider=PostgreSQL;Server=127.0.0.1;Port=%1;User ID=%2;Database=%3;Password=;")
                              .arg(qEnvironmentVariable("QX_TEST_PG_PORT"),
                                   qEnvironmentVariable("QX_TEST_PG_USER", QStringLiteral("postgres")), m_pgName);
    }
    // Uses a throwaway context; applySchema only runs after a successful connect, and the
    // connection is closed either way.
    AppContext ctx;
    Failure failure;
    m_ok = ConnectADO(ctx, m_target.cntStr, ctx.gConn, 0, true) && applySchema(ctx.gConn, SchemaKind::Main, failure);
    if (!m_ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(kind), qPrintable(failure.description));
    closeConnection(ctx.gConn);
}

BenchDatabase::~BenchDatabase()
{
    // Only the PostgreSQL branch sets m_pgName; the SQLite file goes away with the temporary
    // folder in m_dir.
    if (!m_pgName.isEmpty())
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName + QStringLiteral(" WITH (FORCE)"));
}

bool openTarget(AppContext& ctx, const BenchTarget& target)
{
    if (!ConnectADO(ctx, target.cntStr, ctx.gConn))
        return false;
    return true;
}

bool benchExec(AppContext& ctx, const QString& sql)
{
    Failure failure;
    if (sqlexec::exec(ctx.gConn, sql, failure))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(failure.description));
    return false;
}

bool clearAllSales(AppContext& ctx)
{
    // Because of the &&, headers are deleted only after every ticket row is gone.
    return benchExec(ctx, QStringLiteral("DELETE FROM TK_I")) && benchExec(ctx, QStringLiteral("DELETE FROM TK_H"));
}

void printPlans(AppContext& ctx, const std::function<void()>& work)
{
    // The handle's type name tells the engine apart; Qt's SQLite driver reports "sqlite3*".
    const QVariant handle = ctx.gConn.driver()->handle();
    QStringList lines;
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3* db = *static_cast<sqlite3* const*>(handle.data());
        QStringList statements;
        // Tracing covers only `work`, so the EXPLAIN statements run below are not collected
        // themselves.
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, collectSql, &statements);
        work();
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        for (const QString& sql : statements) {
            lines << QStringLiteral("  ") + sql.simplified();
            QSqlQuery plan;
            Failure failure;
            if (!sqlexec::run(ctx.gConn, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, plan, failure))
                lines << QStringLiteral("    ") + failure.description;
            // Column 3 of EXPLAIN QUERY PLAN output is the detail text of each plan step.
            while (plan.next())
                lines << QStringLiteral("    ") + plan.value(3).toString();
        }
    } else {
        // Any handle that is not SQLite's is taken to be a PGconn*.
        PGconn* conn = *static_cast<PGconn* const*>(handle.data());
        // auto_explain logs the plan of every statement (minimum duration 0) with actual rows and
        // times, and client_min_messages = log sends those log lines to the client as notices.
        benchExec(ctx, QStringLiteral("LOAD 'auto_explain'"));
        benchExec(ctx, QStringLiteral("SET auto_explain.log_min_duration = 0"));
        benchExec(ctx, QStringLiteral("SET auto_explain.log_analyze = on"));
        benchExec(ctx, QStringLiteral("SET client_min_messages = log"));
        // The previous processor is put back at once after `work`, so the SET statements that
        // follow are not collected.
        const PQnoticeProcessor previous = PQsetNoticeProcessor(conn, collectNotice, &lines);
        work();
        PQsetNoticeProcessor(conn, previous, nullptr);
        benchExec(ctx, QStringLiteral("SET client_min_messages = notice"));
        benchExec(ctx, QStringLiteral("SET auto_explain.log_min_duration = -1"));
        // Multi-line plans are indented under their first line, e.g. "Query Text: …\nSeq Scan"
        // becomes "  Query Text: …\n    Seq Scan".
        for (QString& line : lines)
            line = QStringLiteral("  ") + line.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    }
    std::printf("%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
}
