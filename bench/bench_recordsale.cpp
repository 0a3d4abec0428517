// Records sales of 1,000, 10,000 and 100,000 tickets on SQLite and PostgreSQL and compares the
// time with a baseline that writes the same rows the fastest way each database offers (SQLite:
// one prepared INSERT reused through the C API in one transaction; PostgreSQL: COPY through
// libpq). Prints the first run, made in a fresh process, beside the best of several, and the
// statements each sale sends. Not a test: it asserts nothing about time.
//
//   bench_recordsale                 (PostgreSQL as well when QX_TEST_PG_PORT is set)
#include "benchsale.h"
#include "benchtargets.h"
#include "db/sqlexec.h"
#include "tickets/recordsale.h"
#include "values/ticketrange.h"
#include "tickets/ticketrows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// Number of warm rounds per size for both the sale and the baseline; the first run in a fresh
// process is measured apart from these.
constexpr int kBestOf = 5;

// Milliseconds of one recorded sale; -1 when it was not recorded.
double timeSale(AppContext& ctx, int tickets)
{
    TKHRecord sale = saleOf(tickets);
    QElapsedTimer clock;
    clock.start();
    // Only recordSale is timed; the record is built before the clock starts. Any outcome other
    // than Recorded turns the figure into -1.
    const RecordOutcome outcome = recordSale(ctx, ctx.gConn, sale, QString(), kSeqLens);
    const double ms = clock.nsecsElapsed() / 1e6;
    return outcome == RecordOutcome::Recorded ? ms : -1;
}

// The baseline on SQLite: the header and one prepared INSERT per table, bound anew per row.
double timeSqliteBaseline(const QString& file, int tickets)
{
    sqlite3* db = nullptr;
    // The file is opened read-write without create, so it must already exist with its tables;
    // failing to open gives -1 before any timing.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return -1;
    // The stamp is formatted before the clock starts. The same stamp fills FileDate in the header
    // and in every row.
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    QElapsedTimer clock;
    clock.start();
    // One explicit transaction, so the rows are committed once at the end rather than one by one.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* header = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO TK_H (CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, "
                       "TKPrice, TKAmt, TKCust, StoreID, FileDate) VALUES ('C1', 'BASE', 'G500', '禮券500元', ?, ?, "
                       "'2026-12-13', '2027-12-13', ?, 500, ?, '台北商行', 'S001', ?)",
                       -1, &header, nullptr);
    // Kept in named QByteArrays because SQLITE_STATIC tells SQLite not to copy the text, so the
    // buffers must outlive the step. The last number is the one tickets - 1 places after kFirst,
    // e.g. offset 999 for 1,000 tickets.
    const QByteArray first = kFirst.text().toUtf8();
    const QByteArray last = ticketNumberAt(kFirst, kSeqLens, tickets - 1).text().toUtf8();
    sqlite3_bind_text(header, 1, first.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(header, 2, last.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_int(header, 3, tickets);
    // Amount is 500 a ticket, e.g. 1,000 tickets bind 500000.0.
    sqlite3_bind_double(header, 4, 500.0 * tickets);
    sqlite3_bind_text(header, 5, now.constData(), -1, SQLITE_STATIC);
    // A failed header leaves ok false, so the row loop below never starts.
    bool ok = sqlite3_step(header) == SQLITE_DONE;
    sqlite3_finalize(header);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO TK_I (CSNO, TKBatch, TKType, TKNo, TKPrice, TKDateS, TKDateU, TKDateE, CheckNo, StoreID, "
        "DelMark, UStoreID, EStoreID, TKRemark, FileDate) VALUES (?, ?, ?, ?, ?, ?, NULL, ?, '', ?, '', '', '', '', ?)",
        -1, &row, nullptr);
    char number[32];
    // Row numbers run A0000001, A0000002 and so on; the 32-byte buffer holds the eight characters
    // and the terminator.
    for (int i = 0; ok && i < tickets; ++i) {
        std::snprintf(number, sizeof number, "A%07d", i + 1);
        sqlite3_bind_text(row, 1, "C1", -1, SQLITE_STATIC);
        sqlite3_bind_text(row, 2, "BASE", -1, SQLITE_STATIC);
        sqlite3_bind_text(row, 3, "G500", -1, SQLITE_STATIC);
        // Binding the reused buffer without a copy works because the step reads it before the next
        // snprintf overwrites it.
        sqlite3_bind_text(row, 4, number, -1, SQLITE_STATIC);
        sqlite3_bind_double(row, 5, 500);
        sqlite3_bind_text(row, 6, "2026-12-13", -1, SQLITE_STATIC);
        sqlite3_bind_text(row, 7, "2027-12-13", -1, SQLITE_STATIC);
        sqlite3_bind_text(row, 8, "S001", -1, SQLITE_STATIC);
        sqlite3_bind_text(row, 9, now.constData(), -1, SQLITE_STATIC);
        ok = sqlite3_step(row) == SQLITE_DONE;
        // Reset lets the one prepared INSERT run again; every parameter is bound again on the next
        // pass.
        sqlite3_reset(row);
    }
    sqlite3_finalize(row);
    // COMMIT is skipped after any failure, and closing the connection then rolls the open
    // transaction back. The clock stops after COMMIT, so the commit's cost is counted.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double ms = clock.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ok ? ms : -1;
}

// The baseline on PostgreSQL: the header by INSERT, the ticket rows by COPY, one transaction.
double timePgBaseline(const QString& conninfo, int tickets)
{
    PGconn* conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK)
        return -1;
    // Runs one statement and reports whether its result status is the expected one; the result is
    // always cleared. COPY expects PGRES_COPY_IN rather than COMMAND_OK.
    const auto command = [conn](const char* sql, ExecStatusType expect) {
        PGresult* r = PQexec(conn, sql);
        const bool ok = PQresultStatus(r) == expect;
        PQclear(r);
        return ok;
    };
    QElapsedTimer clock;
    clock.start();
    // The header text is built inside the timed span. The amount is printed with no decimals, e.g.
    // 1,000 tickets give 500000. FileDate is the server's now().
    const QByteArray header =
        QStringLiteral("INSERT INTO TK_H (CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, TKPrice, "
                       "TKAmt, TKCust, StoreID, FileDate) VALUES ('C1', 'BASE', 'G500', '禮券500元', '%1', '%2', '2026-12-13', "
                       "'2027-12-13', %3, 500, %4, '台北商行', 'S001', now())")
            .arg(kFirst.text(), ticketNumberAt(kFirst, kSeqLens, tickets - 1).text())
            .arg(tickets)
            .arg(500.0 * tickets, 0, 'f', 0)
            .toUtf8();
    // The chain stops at the first failure, so COPY is only started inside an open transaction
    // with the header written.
    bool ok = command("BEGIN", PGRES_COMMAND_OK) && command(header.constData(), PGRES_COMMAND_OK)
        && command("COPY TK_I (CSNO, TKBatch, TKType, TKNo, TKPrice, TKDateS, TKDateU, TKDateE, CheckNo, StoreID, DelMark, "
                   "UStoreID, EStoreID, TKRemark, FileDate) FROM STDIN",
                   PGRES_COPY_IN);
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    QByteArray piece;
    char line[256];
    for (int i = 0; ok && i < tickets; ++i) {
        // COPY text format with tabs: 15 fields for 15 columns, \N making TKDateU null and the
        // empty fields between tabs empty strings. Each line is 85 bytes.
        const int n =
            std::snprintf(line, sizeof line, "C1\tBASE\tG500\tA%07d\t500\t2026-12-13\t\\N\t2027-12-13\t\tS001\t\t\t\t\t%s\n",
                          i + 1, now.constData());
        piece.append(line, n);
        // Lines are sent in chunks just over 256 KiB, about 3,085 rows each, so 100,000 rows go in
        // 33 calls. The last row always flushes what is left.
        if (piece.size() > 256 * 1024 || i + 1 == tickets) {
            ok = PQputCopyData(conn, piece.constData(), int(piece.size())) == 1;
            piece.clear();
        }
    }
    // After the end of COPY, every pending result is read until null. COPY must report COMMAND_OK,
    // and the connection takes no new command until the results are drained.
    ok = ok && PQputCopyEnd(conn, nullptr) == 1;
    while (PGresult* r = PQgetResult(conn)) {
        ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    // Without COMMIT, closing the connection leaves the transaction uncommitted.
    ok = ok && command("COMMIT", PGRES_COMMAND_OK);
    const double ms = clock.nsecsElapsed() / 1e6;
    PQfinish(conn);
    return ok ? ms : -1;
}

double timeBaseline(const BenchTarget& target, int tickets)
{
    // Any kind other than "sqlite" takes the PostgreSQL road.
    return target.kind == QStringLiteral("sqlite") ? timeSqliteBaseline(target.file, tickets)
                                                   : timePgBaseline(target.conninfo, tickets);
}

// Trace callback: adds one to the int passed as context each time a statement starts running.
int countStatement(unsigned, void* counter, void*, void*)
{
    ++*static_cast<int*>(counter);
    return 0;
}

// The statements one sale sends: counted by SQLite's statement trace, or from libpq's trace of
// the messages to the server (one Query message per statement).
int statementsOfSale(AppContext& ctx, int tickets)
{
    // The driver handle's type name decides the database; anything not "sqlite3*" is read as a
    // PGconn*.
    const QVariant handle = ctx.gConn.driver()->handle();
    int statements = 0;
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3* db = *static_cast<sqlite3* const*>(handle.data());
        // SQLITE_TRACE_STMT fires each time a statement starts, so one prepared INSERT run 1,000
        // times counts 1,000.
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, countStatement, &statements);
        timeSale(ctx, tickets);
        // The trace is removed before `statements` goes out of scope, so later statements do not
        // write to it.
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        return statements;
    }
    PGconn* conn = *static_cast<PGconn* const*>(handle.data());
    // The temporary file gives a unique name; libpq writes through its own FILE*, and the text is
    // read back after fclose has flushed it.
    QTemporaryFile traceFile;
    if (!traceFile.open())
        return -1;
    FILE* trace = std::fopen(traceFile.fileName().toLocal8Bit().constData(), "w");
    PQtrace(conn, trace);
    // Without timestamps each client message line starts with "F\t". Only lines for simple Query
    // messages count, not Parse, Bind or Execute.
    PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    timeSale(ctx, tickets);
    PQuntrace(conn);
    std::fclose(trace);
    for (const QByteArray& line : traceFile.readAll().split('\n'))
        statements += line.startsWith("F\t") && line.contains("\tQuery\t");
    return statements;
}

// Milliseconds of the ticket rows alone, by one road, inside a transaction that is rolled back.
double timeRoad(AppContext& ctx, int tickets, RowRoad road)
{
    TKIRecord item;
    item.CSNO = QStringLiteral("C1");
    item.TKBatch = QStringLiteral("ROAD");
    item.TKType = QStringLiteral("G500");
    item.TKPrice = *Money::fromNumber(500);
    item.TKDateS = StoredDate(QDate(2026, 12, 13));
    item.TKDateE = StoredDate(QDate(2027, 12, 13));
    item.StoreID = QStringLiteral("S001");
    Failure failure;
    // The guard is never committed, so the rows written here are not kept and each road starts
    // from the same tables.
    TransactionGuard tx(ctx.gConn);
    if (!tx.begin(failure))
        return -1;
    QElapsedTimer clock;
    clock.start();
    // The numbers start at kFirst under kSeqLens; only the road changes between calls.
    const bool ok = writeTicketRows(ctx, ctx.gConn, item, *TicketNumbers::of(kFirst, kSeqLens), tickets, {}, failure, road);
    const double ms = clock.nsecsElapsed() / 1e6;
    return ok ? ms : -1;
}

// One measurement in this fresh process: "sale" or "base".
int runOnce(const QStringList& args)
{
    // Arguments arrive with --once removed, in the order firstRun sends them: what, kind, cntStr,
    // file, conninfo, tickets.
    const BenchTarget target{args[1], args[2], args[3], args[4]};
    const int tickets = args[5].toInt();
    double ms = -1;
    if (args[0] == QStringLiteral("base")) {
        ms = timeBaseline(target, tickets);
    } else {
        AppContext ctx;
        if (openTarget(ctx, target))
            ms = timeSale(ctx, tickets);
    }
    // The figure is the child's only output; firstRun parses it, and a failure prints -1.0.
    std::printf("%.1f\n", ms);
    return ms < 0 ? 1 : 0;
}

double firstRun(const QString& what, const BenchTarget& target, int tickets)
{
    QProcess p;
    // Runs this same program again with --once and seven arguments, which matches the size check
    // in main, so the measurement meets a new process's cold state.
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--once"), what, target.kind, target.cntStr, target.file, target.conninfo, QString::number(tickets)});
    // Waits up to ten minutes; a timeout gives -1. The exit code is not read, so the printed
    // figure alone decides.
    if (!p.waitForFinished(600000))
        return -1;
    return p.readAllStandardOutput().trimmed().toDouble();
}

void benchKind(const QString& kind)
{
    BenchDatabase database(kind, QStringLiteral("recordsale"));
    if (!database.ok())
        return;
    const BenchTarget& target = database.target();
    AppContext ctx;
    // This connection stays open in the parent to clear the sales between runs and to record the
    // warm rounds.
    if (!openTarget(ctx, target) || !issueType(ctx))
        return;
    for (const int tickets : {1000, 10000, 100000}) {
        // Tables are cleared before every run, so each sale and each baseline writes into the same
        // empty tables.
        clearAllSales(ctx);
        const double saleFirst = firstRun(QStringLiteral("sale"), target, tickets);
        clearAllSales(ctx);
        const double baseFirst = firstRun(QStringLiteral("base"), target, tickets);
        // Starts far above any real time, so the first round's figure always replaces it.
        double saleBest = 1e300, baseBest = 1e300;
        for (int round = 0; round < kBestOf; ++round) {
            clearAllSales(ctx);
            saleBest = std::min(saleBest, timeSale(ctx, tickets));
            clearAllSales(ctx);
            baseBest = std::min(baseBest, timeBaseline(target, tickets));
        }
        clearAllSales(ctx);
        // Counted on a sale of its own, after the timing rounds, on the parent's warm connection.
        const int statements = statementsOfSale(ctx, tickets);
        // Columns follow the header printed in main; a ratio of 3.00 means the sale took three
        // times the baseline, e.g. 120 ms against 40 ms.
        std::printf("%-8s %7d | %9.1f %9.1f %6.2f | %9.1f %9.1f %6.2f | %5d\n", qPrintable(kind), tickets, saleFirst, baseFirst,
                    saleFirst / baseFirst, saleBest, baseBest, saleBest / baseBest, statements);
        std::fflush(stdout);
    }
    clearAllSales(ctx);
    std::printf("%-8s ticket rows of 100000 alone, best of 3 (ms):", qPrintable(kind));
    // Each road writes the same 100,000 ticket rows in its own transaction, which is not kept.
    for (const auto& [name, road] : {std::pair{"value rows", RowRoad::ValueRows}, std::pair{"copied rows", RowRoad::CopiedRows},
                                     std::pair{"fastest", RowRoad::Fastest}}) {
        double best = 1e300;
        for (int round = 0; round < 3; ++round)
            best = std::min(best, timeRoad(ctx, 100000, road));
        std::printf("  %s %.1f", name, best);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // A child run is recognised by --once plus six values; anything else runs the full benchmark.
    if (args.size() == 7 && args[0] == QStringLiteral("--once"))
        return runOnce(args.mid(1));
    std::printf("recording a sale against the baseline, in ms (first run in a fresh process; best of %d)\n", kBestOf);
    std::printf("kind     tickets |  sale 1st  base 1st  ratio | sale best base best  ratio | statements per sale\n");
    benchKind(QStringLiteral("sqlite"));
    // PostgreSQL is measured only when pgConfigured reports the test server.
    if (pgConfigured())
        benchKind(QStringLiteral("postgres"));
    return 0;
}
