// Deletes and cancels sales of 10,000 and 100,000 tickets on SQLite and PostgreSQL, in a database that holds other
// sales as well (1,000,000 ticket rows unless told otherwise), and prints each time beside the time of recording the
// same sale: the first run, made in a fresh process, and the best of several in one process. Then the plans of the
// statements a deletion and a cancellation run. Not a test: it asserts nothing about time.
//
//   bench_deletecancel [other ticket rows]      (PostgreSQL as well when QX_TEST_PG_PORT is set)
//
// Operations: "record" the sale; "delete" it (the reads and counts before the question, then the deletion); "cancel"
// all of its tickets, or "one" ticket in its middle (the check with its counts, then the cancellation).
#include "benchsale.h"
#include "benchtargets.h"
#include "db/sqlliterals.h"
#include "tickets/cancelsale.h"
#include "tickets/deletesale.h"
#include "tickets/recordsale.h"
#include "values/ticketrange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int kBestOf = 3;
constexpr int kOtherSaleTickets = 10000;

// Other sales of another type, kOtherSaleTickets tickets each, written in one statement; their header rows are not
// needed by the statements measured.
bool fillOtherSales(AppContext& ctx, const QString& kind, qint64 rows)
{
    if (rows <= 0)
        return true;
    const QString last = QString::number(rows - 1);
    const QString per = QString::number(kOtherSaleTickets);
    const QString columns = QStringLiteral(
        "INSERT INTO TK_I (CSNO, TKBatch, TKType, TKNo, TKPrice, TKDateS, TKDateE, CheckNo, StoreID, DelMark, UStoreID, "
        "EStoreID, TKRemark, FileDate) ");
    if (kind == QStringLiteral("sqlite"))
        return benchExec(ctx,
                         QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < ") + last
                             + QStringLiteral(") ") + columns + QStringLiteral("SELECT printf('CF%04d', i / ") + per
                             + QStringLiteral("), printf('F%06d', i / ") + per
                             + QStringLiteral("), 'G100', printf('F%09d', i), 500, '2026-01-01', '2027-01-01', '', "
                                              "'S001', '', '', '', '', '2026-01-01 10:00:00' FROM s"));
    return benchExec(ctx,
                     columns + QStringLiteral("SELECT 'CF' || lpad((i / ") + per
                         + QStringLiteral(")::text, 4, '0'), 'F' || lpad((i / ") + per
                         + QStringLiteral(")::text, 6, '0'), 'G100', 'F' || lpad(i::text, 9, '0'), 500, '2026-01-01', "
                                          "'2027-01-01', '', 'S001', '', '', '', '', '2026-01-01 10:00:00' "
                                          "FROM generate_series(0, ")
                         + last + QStringLiteral(") i"))
        && benchExec(ctx, QStringLiteral("ANALYZE TK_I"));
}

// Removes the sales of the benchmark, leaving the other sales.
bool clearSales(AppContext& ctx)
{
    return benchExec(ctx, QStringLiteral("DELETE FROM TK_I WHERE TKType = '") + kType + QLatin1Char('\''))
        && benchExec(ctx, QStringLiteral("DELETE FROM TK_H"));
}

std::optional<TKHRecord> recorded(AppContext& ctx, int tickets)
{
    TKHRecord sale = saleOf(tickets);
    if (recordSale(ctx, ctx.gConn, sale, QString(), kSeqLens) != RecordOutcome::Recorded)
        return std::nullopt;
    return sale;
}

SaleToCancel toCancel(const TKHRecord& sale)
{
    return SaleToCancel{QString::number(sale.RNo), sale.CSNO, sale.TKBatch, sale.TKNoB, sale.TKNoE, sale.TKPrice.text()};
}

bool deleteOf(AppContext& ctx, const TKHRecord& sale)
{
    const std::optional<SaleToDelete> read = readSaleToDelete(ctx, ctx.gConn, QString::number(sale.RNo), sale.TKType);
    return read && deleteSale(ctx, ctx.gConn, *read, sale.TKType);
}

bool cancelOf(AppContext& ctx, const TKHRecord& sale, const TicketNo& start, const TicketNo& end)
{
    const SaleToCancel cancel = toCancel(sale);
    const CancelCheck check = checkCancel(ctx, ctx.gConn, cancel, start.text(), end.text(), kSeqLens);
    if (check.outcome != CancelCheck::Accepted)
        std::fprintf(stderr, "cancel refused: %s\n", qPrintable(check.message));
    return check.outcome == CancelCheck::Accepted
        && cancelTickets(ctx, ctx.gConn, cancel, check).outcome == CancelCheck::Accepted;
}

// Milliseconds of one operation on a sale of `tickets` (recorded first, untimed, unless the operation records it);
// -1 when it failed. The sales are cleared afterwards.
double timeOperation(AppContext& ctx, const QString& op, int tickets)
{
    std::optional<TKHRecord> sale;
    if (op != QStringLiteral("record") && !(sale = recorded(ctx, tickets)))
        return -1;
    const TicketNo middle = ticketNumberAt(kFirst, kSeqLens, tickets / 2);
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    if (op == QStringLiteral("record"))
        ok = recorded(ctx, tickets).has_value();
    else if (op == QStringLiteral("delete"))
        ok = deleteOf(ctx, *sale);
    else if (op == QStringLiteral("cancel"))
        ok = cancelOf(ctx, *sale, sale->TKNoB, sale->TKNoE);
    else
        ok = cancelOf(ctx, *sale, middle, middle);
    const double ms = clock.nsecsElapsed() / 1e6;
    return clearSales(ctx) && ok ? ms : -1;
}

double firstRun(const BenchTarget& target, const QString& op, int tickets)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--once"), target.kind, target.cntStr, op, QString::number(tickets)});
    if (!p.waitForFinished(600000))
        return -1;
    return p.readAllStandardOutput().trimmed().toDouble();
}

int runOnce(const QStringList& args)
{
    AppContext ctx;
    const BenchTarget target{args[0], args[1], {}, {}};
    const double ms = openTarget(ctx, target) ? timeOperation(ctx, args[2], args[3].toInt()) : -1;
    std::printf("%.1f\n", ms);
    return ms < 0 ? 1 : 0;
}

void benchKind(const QString& kind, qint64 otherRows)
{
    BenchDatabase database(kind, QStringLiteral("deletecancel"));
    if (!database.ok())
        return;
    const BenchTarget& target = database.target();
    AppContext ctx;
    if (!openTarget(ctx, target) || !issueType(ctx) || !fillOtherSales(ctx, kind, otherRows))
        return;
    const QStringList ops{QStringLiteral("record"), QStringLiteral("delete"), QStringLiteral("cancel"), QStringLiteral("one")};
    for (const int tickets : {10000, 100000}) {
        QList<double> first, best;
        for (const QString& op : ops) {
            first << firstRun(target, op, tickets);
            double b = 1e300;
            for (int round = 0; round < kBestOf; ++round)
                b = std::min(b, timeOperation(ctx, op, tickets));
            best << b;
        }
        std::printf("%-8s %7d | %8.1f %8.1f |", qPrintable(kind), tickets, first[0], best[0]);
        for (int i = 1; i < ops.size(); ++i)
            std::printf(" %8.1f %8.1f %5.2f %5.2f |", first[i], best[i], first[i] / first[0], best[i] / best[0]);
        std::printf("\n");
        std::fflush(stdout);
    }
    // The plans, on a sale of 100,000 tickets: the deletion's reads and counts, the checks and the cancellation of a
    // range in its middle, then the deletion of what remains.
    const std::optional<TKHRecord> sale = recorded(ctx, 100000);
    // PostgreSQL plans with the statistics autovacuum would have gathered after so many new rows.
    if (!sale || (kind == QStringLiteral("postgres") && !benchExec(ctx, QStringLiteral("ANALYZE TK_I"))))
        return;
    std::printf("%s, plans of the statements of a deletion and a cancellation (sale of 100000 tickets):\n", qPrintable(kind));
    printPlans(ctx, [&] {
        readSaleToDelete(ctx, ctx.gConn, QString::number(sale->RNo), sale->TKType);
        cancelOf(ctx, *sale, ticketNumberAt(kFirst, kSeqLens, 40000), ticketNumberAt(kFirst, kSeqLens, 49999));
        deleteOf(ctx, *sale);
    });
    std::fflush(stdout);
    clearSales(ctx);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 5 && args[0] == QStringLiteral("--once"))
        return runOnce(args.mid(1));
    const qint64 otherRows = args.isEmpty() ? 1000000 : args[0].toLongLong();
    std::printf("deleting and cancelling a sale beside recording it, in ms, with %lld ticket rows of other sales (first run in a "
                "fresh process; best of %d; ratio = time / time of recording the sale)\n",
                otherRows, kBestOf);
    std::printf("kind     tickets |   record: 1st     best |   delete: 1st     best  r1st rbest | cancel all: 1st   best  r1st "
                "rbest | cancel one: 1st  best  r1st rbest |\n");
    benchKind(QStringLiteral("sqlite"), otherRows);
    if (pgConfigured())
        benchKind(QStringLiteral("postgres"), otherRows);
    return 0;
}
