// DataCheck of a new range above the earlier sales of its type, on a database of 1,000 sales
// (10,000 ticket rows) and on a large one (1,000,000 sales and 10,000,000 ticket rows unless
// told otherwise), for both database kinds and both variants (store database: the sales of
// TK_H; headquarters database: the tickets of TK_I). Prints the first check, made in a fresh
// process, beside the best of many, the ratio of large to small, and the query plan of every
// statement the check runs. Not a test: it asserts nothing about time.
//
//   bench_datacheck [large sales count]      (PostgreSQL as well when QX_TEST_PG_PORT is set)
#include "benchtargets.h"
#include "db/sqlexec.h"
#include "db/connection.h"
#include "tickets/entrycheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

namespace {

constexpr int kTypes = 10;
constexpr int kTicketsPerSale = 10;
constexpr int kSalesPerBatch = 100;
constexpr int kSeqLens = 9;
constexpr int kBestOf = 50;

// Sales of kTypes types, each type numbered from A000000001 upwards in sales of 10 tickets, one
// issue batch for every 100 sales and one more, unsold, above them.
QStringList fillStatements(const QString& kind, qint64 sales)
{
    // Each type gets an equal share of the sales, and each issue batch of 1,000 tickets covers 100
    // sales of 10, so for 1,000 sales each type has 100 sales, 1,000 tickets and 100 / 100 + 1 = 2
    // batches: A000000001 to A000001000, sold, and A000001001 to A000002000, unsold.
    const qint64 perType = sales / kTypes;
    const qint64 batches = perType / kSalesPerBatch + 1;
    const auto n = [](qint64 v) { return QString::number(v); };
    QStringList sql;
    for (int t = 0; t < kTypes; ++t)
        sql << QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('TKType', 'T%1', '券%1', '')").arg(t);
    if (kind == QStringLiteral("sqlite")) {
        // Counts i from 0 to count - 1; the SQLite statements below use this instead of
        // generate_series.
        const auto series = [&](qint64 count) {
            return QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < ") + n(count - 1)
                + QStringLiteral(") ");
        };
        // One header row per sale: i / P is the type and i % P the sale k within it, which holds
        // tickets 10k + 1 to 10k + 10. With P = 100 and i = 250: type T2, A000000501 to
        // A000000510, batch B2-00000050 and CSNO C2-000000.
        sql << series(sales)
                + QStringLiteral("INSERT INTO TK_H (CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, "
                                 "TKPrice, TKAmt, StoreID, Remark, FileDate) SELECT printf('C%d-%06d', i / @P, i % @P / 100), "
                                 "printf('B%d-%08d', i / @P, i % @P), 'T' || (i / @P), '', printf('A%09d', i % @P * 10 + 1), "
                                 "printf('A%09d', i % @P * 10 + 10), '2026-01-01', '2027-01-01', 10, 500, 5000, 'S001', '', "
                                 "'2026-01-01 10:00:00' FROM s")
                      .replace(QStringLiteral("@P"), n(perType));
        // One row per ticket: i % Q + 1 is the ticket number, i % Q / 10 the sale it belongs to
        // (the same TKBatch as its header row), and i % Q / 1000 its issue batch.
        sql << series(sales * kTicketsPerSale)
                + QStringLiteral("INSERT INTO TK_I (CSNO, TKBatch, TKType, TKNo, TKPrice, TKDateS, TKDateE, CheckNo, StoreID, "
                                 "DelMark, UStoreID, EStoreID, TKRemark, FileDate) SELECT printf('C%d-%06d', i / @Q, i % @Q / "
                                 "1000), printf('B%d-%08d', i / @Q, i % @Q / 10), 'T' || (i / @Q), printf('A%09d', i % @Q + 1), "
                                 "500, '2026-01-01', '2027-01-01', '', 'S001', '', '', '', '', '2026-01-01 10:00:00' FROM s")
                      .replace(QStringLiteral("@Q"), n(perType * kTicketsPerSale));
        // kTypes times batches issue batches; batch j of a type covers tickets 1000j + 1 to 1000j
        // + 1000, so the last one lies above every sale.
        sql << series(batches * kTypes)
                + QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKCount, TKValidDate) SELECT "
                                 "printf('C%d-%06d', i / @R, i % @R), 'T' || (i / @R), printf('A%09d', i % @R * 1000 + 1), "
                                 "printf('A%09d', i % @R * 1000 + 1000), 1000, '2027-01-01' FROM s")
                      .replace(QStringLiteral("@R"), n(batches));
    } else {
        // The PostgreSQL form of printf('A%09d', v).
        const auto num = [](const QString& v) {
            return QStringLiteral("'A' || lpad((") + v + QStringLiteral(")::text, 9, '0')");
        };
        // Builds the same rows as the SQLite statements with generate_series, format and lpad; @P
        // is replaced only in the first part, and the number parts write the count in directly.
        sql << QStringLiteral(
                   "INSERT INTO TK_H (CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, "
                   "TKPrice, TKAmt, StoreID, Remark, FileDate) SELECT format('C%s-%s', i / @P, lpad((i % @P / 100)::text, "
                   "6, '0')), format('B%s-%s', i / @P, lpad((i % @P)::text, 8, '0')), 'T' || (i / @P), '', ")
                    .replace(QStringLiteral("@P"), n(perType))
                + num(QStringLiteral("i % ") + n(perType) + QStringLiteral(" * 10 + 1")) + QStringLiteral(", ")
                + num(QStringLiteral("i % ") + n(perType) + QStringLiteral(" * 10 + 10"))
                + QStringLiteral(", '2026-01-01', '2027-01-01', 10, 500, 5000, 'S001', '', '2026-01-01 10:00:00' "
                                 "FROM generate_series(0, ")
                + n(sales - 1) + QStringLiteral(") i");
        const QString q = n(perType * kTicketsPerSale);
        sql << QStringLiteral(
                   "INSERT INTO TK_I (CSNO, TKBatch, TKType, TKNo, TKPrice, TKDateS, TKDateE, CheckNo, StoreID, DelMark, "
                   "UStoreID, EStoreID, TKRemark, FileDate) SELECT format('C%s-%s', i / @Q, lpad((i % @Q / 1000)::text, "
                   "6, '0')), format('B%s-%s', i / @Q, lpad((i % @Q / 10)::text, 8, '0')), 'T' || (i / @Q), ")
                    .replace(QStringLiteral("@Q"), q)
                + num(QStringLiteral("i % ") + q + QStringLiteral(" + 1"))
                + QStringLiteral(", 500, '2026-01-01', '2027-01-01', '', 'S001', '', '', '', '', '2026-01-01 10:00:00' "
                                 "FROM generate_series(0, ")
                + n(sales * kTicketsPerSale - 1) + QStringLiteral(") i");
        sql << QStringLiteral(
                   "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKCount, TKValidDate) SELECT format('C%s-%s', i / @R, "
                   "lpad((i % @R)::text, 6, '0')), 'T' || (i / @R), ")
                    .replace(QStringLiteral("@R"), n(batches))
                + num(QStringLiteral("i % ") + n(batches) + QStringLiteral(" * 1000 + 1")) + QStringLiteral(", ")
                + num(QStringLiteral("i % ") + n(batches) + QStringLiteral(" * 1000 + 1000"))
                + QStringLiteral(", 1000, '2027-01-01' FROM generate_series(0, ") + n(batches * kTypes - 1)
                + QStringLiteral(") i");
        // Gathers planner statistics after the bulk load, so that the plans printed for the large
        // database are chosen with the real row counts.
        sql << QStringLiteral("ANALYZE");
    }
    return sql;
}

// The new range: the ten tickets right above the earlier sales of type T3.
SaleEntry newRange(qint64 sales, const QString& tkHost)
{
    // The first ticket above the type's sales: 1,000 sales give A000001001 to A000001010, and
    // 1,000,000 give A001000001 to A001000010, both inside the unsold batch.
    const qint64 next = sales / kTypes * kTicketsPerSale + 1;
    SaleEntry entry;
    entry.type = QStringLiteral("T3");
    entry.noB = TicketNo(QStringLiteral("A%1").arg(next, 9, 10, QLatin1Char('0')));
    entry.noE = TicketNo(QStringLiteral("A%1").arg(next + kTicketsPerSale - 1, 9, 10, QLatin1Char('0')));
    entry.typedDateS = QStringLiteral("2026/12/13");
    // Empty for the store variant and "HQ1" for the headquarters one, as benchKind chooses.
    entry.tkHost = tkHost;
    entry.seqLens = kSeqLens;
    return entry;
}

// Milliseconds of one check; -1 when it does not pass.
double timeCheck(AppContext& ctx, const SaleEntry& entry)
{
    QElapsedTimer clock;
    clock.start();
    const EntryCheck check = DataCheck(ctx, ctx.gConn, entry);
    // nsecsElapsed keeps fractions of a millisecond, which the three decimals printed need.
    const double ms = clock.nsecsElapsed() / 1e6;
    if (!check.ok)
        std::fprintf(stderr, "check refused: %s\n", qPrintable(check.message));
    return check.ok ? ms : -1;
}

// The first check, in a fresh process.
double firstCheck(const BenchTarget& target, qint64 sales, const QString& tkHost)
{
    // Runs this program again in --once mode so that the first check meets a process that has done
    // nothing before; runOnce prints the milliseconds on standard output.
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--once"), target.kind, target.cntStr, QString::number(sales), tkHost});
    // Gives up after ten minutes, which counts as a failure (-1).
    if (!p.waitForFinished(600000))
        return -1;
    return p.readAllStandardOutput().trimmed().toDouble();
}

// args are kind, connection string, sales count and tkHost, in the order firstCheck passes them;
// an empty tkHost is still an argument, so main sees five in both variants.
int runOnce(const QStringList& args)
{
    AppContext ctx;
    BenchTarget target;
    target.kind = args[0];
    target.cntStr = args[1];
    const double ms = openTarget(ctx, target) ? timeCheck(ctx, newRange(args[2].toLongLong(), args[3])) : -1;
    std::printf("%.3f\n", ms);
    // The printed value is what firstCheck reads; the exit code only tells whether the check
    // passed.
    return ms < 0 ? 1 : 0;
}

struct Timing {
    // -1 means not measured or no round passed.
    double first = -1, best = -1;
};

void benchKind(const QString& kind, qint64 largeSales)
{
    const qint64 sizes[] = {1000, largeSales};
    // timings[0] holds the 1,000-sale figures and timings[1] the large ones; the summary divides
    // the second by the first.
    Timing timings[2][2];  // [size][store, headquarters]
    for (int s = 0; s < 2; ++s) {
        const qint64 sales = sizes[s];
        // A database of its own for each size, datacheck0 and datacheck1.
        BenchDatabase database(kind, QStringLiteral("datacheck%1").arg(s));
        // Any failure here ends this kind without the summary.
        if (!database.ok())
            return;
        AppContext ctx;
        if (!openTarget(ctx, database.target()))
            return;
        QElapsedTimer building;
        building.start();
        for (const QString& sql : fillStatements(kind, sales))
            if (!benchExec(ctx, sql))
                return;
        std::printf("%s: %lld sales and %lld ticket rows built in %.0f s\n", qPrintable(kind), sales, sales * kTicketsPerSale,
                    building.elapsed() / 1000.0);
        // The filling connection is closed before the fresh process and the checker below open
        // their own.
        closeConnection(ctx.gConn);
        for (int v = 0; v < 2; ++v) {
            const QString tkHost = v == 0 ? QString() : QStringLiteral("HQ1");
            Timing& t = timings[s][v];
            // Taken before the checker connects, so that no check has run in this process for this
            // variant yet.
            t.first = firstCheck(database.target(), sales, tkHost);
            AppContext checker;
            if (!openTarget(checker, database.target()))
                return;
            const SaleEntry entry = newRange(sales, tkHost);
            for (int round = 0; round < kBestOf; ++round) {
                const double ms = timeCheck(checker, entry);
                // A round that did not pass (-1) never becomes the best; if all of them fail, best
                // stays -1.
                if (ms >= 0 && (t.best < 0 || ms < t.best))
                    t.best = ms;
            }
            if (s == 1) {
                std::printf("%s, %s variant, plans on the large database:\n", qPrintable(kind),
                            v == 0 ? "store" : "headquarters");
                // printPlans runs the check once more and prints the plan of each statement it
                // issues; the check's result is not used.
                printPlans(checker, [&] { DataCheck(checker, checker.gConn, entry); });
            }
        }
    }
    for (int v = 0; v < 2; ++v) {
        const Timing& small = timings[0][v];
        const Timing& large = timings[1][v];
        std::printf(
            "%-8s %-12s | 1,000 sales: 1st %7.3f best %7.3f | %lld sales: 1st %7.3f best %7.3f | ratio 1st %5.2f best %5.2f\n",
            qPrintable(kind), v == 0 ? "store" : "headquarters", small.first, small.best, largeSales, large.first, large.best,
            large.first / small.first, large.best / small.best);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // The mode firstCheck starts; a plain run has no argument or only the large sales count.
    if (args.size() == 5 && args[0] == QStringLiteral("--once"))
        return runOnce(args.mid(1));
    // The large database's sales count; it also sets the ticket rows, ten per sale.
    const qint64 largeSales = args.isEmpty() ? 1000000 : args[0].toLongLong();
    std::printf("DataCheck of a new range above the earlier sales of its type, in ms (first check in a fresh process; best "
                "of %d)\n",
                kBestOf);
    benchKind(QStringLiteral("sqlite"), largeSales);
    // PostgreSQL is measured only when a test server is configured; SQLite always is.
    if (pgConfigured())
        benchKind(QStringLiteral("postgres"), largeSales);
    return 0;
}
