// Records sales of 1,000 tickets that share no ticket from 1, 2, 4 and 8 processes at one moment on one PostgreSQL
// database, once all of one ticket type (they queue on the type's lock) and once each of a type of its own, and prints
// the sales per second (sales / time from the start to the last sale's end) and the slowest sale, each beside the
// one-process figure as a ratio: the first round, made by fresh processes, and the best of several more by the same
// processes. The processes are the workstations of the race tests (saleracer). Not a test: it asserts nothing about
// time. Needs a PostgreSQL server (QX_TEST_PG_PORT); without one it says so and measures nothing.
//
//   bench_concurrentsales
#include "benchsale.h"
#include "benchtargets.h"
#include "racers.h"
#include "values/ticketrange.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int kTickets = 1000;
constexpr int kBestOf = 5;
constexpr int kMostProcesses = 8;

struct Figures {
    double perSecond = 0;
    double slowestMs = 0;
};

// The type of process i: kType for all, or one of its own.
QString typeOf(int process, bool ownTypes)
{
    return ownTypes ? QStringLiteral("G5%1").arg(process + 1, 2, 10, QLatin1Char('0')) : kType;
}

// The type of all and the processes' own types, each a parent type with an issue batch.
bool issueTypes(AppContext& ctx)
{
    for (int process = -1; process < kMostProcesses; ++process)
        if (!issueType(ctx, process < 0 ? kType : typeOf(process, true)))
            return false;
    return true;
}

// One round: every process records its sale at one moment. Nothing when a sale was not recorded.
std::optional<Figures> race(Racers& stations, AppContext& ctx, int processes, bool ownTypes)
{
    if (!clearAllSales(ctx))
        return std::nullopt;
    QList<QStringList> commands;
    for (int process = 0; process < processes; ++process)
        commands.append({QStringLiteral("record"), typeOf(process, ownTypes),
                         ticketNumberAt(kFirst, kSeqLens, qint64(process) * kTickets).text(),
                         ticketNumberAt(kFirst, kSeqLens, qint64(process + 1) * kTickets - 1).text(), QString::number(kSeqLens)});
    const QList<Racers::Report> reports = stations.race(commands);
    if (reports.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(stations.failure()));
        return std::nullopt;
    }
    Figures figures;
    for (const Racers::Report& report : reports) {
        if (!report.outcome.startsWith(QStringLiteral("recorded "))) {
            std::fprintf(stderr, "%s\n", qPrintable(report.outcome));
            return std::nullopt;
        }
        figures.slowestMs = std::max(figures.slowestMs, report.ms);
    }
    figures.perSecond = processes / (stations.wallMs() / 1000);
    return figures;
}

void benchTypes(const BenchTarget& target, AppContext& ctx, bool ownTypes)
{
    std::optional<Figures> firstOfOne, bestOfOne;
    for (const int processes : {1, 2, 4, kMostProcesses}) {
        Racers stations(QStringLiteral(QX_SALERACER), {target.cntStr}, processes);
        const std::optional<Figures> first = race(stations, ctx, processes, ownTypes);
        std::optional<Figures> best;
        for (int round = 0; first && round < kBestOf; ++round) {
            const std::optional<Figures> again = race(stations, ctx, processes, ownTypes);
            if (!again) {
                best.reset();
                break;
            }
            best = Figures{std::max(best ? best->perSecond : 0, again->perSecond),
                           std::min(best ? best->slowestMs : 1e300, again->slowestMs)};
        }
        if (!first || !best) {
            std::printf("%-9s %9d | not measured\n", ownTypes ? "own type" : "one type", processes);
            return;
        }
        if (processes == 1) {
            firstOfOne = first;
            bestOfOne = best;
        }
        std::printf("%-9s %9d | %8.1f %5.2f %9.1f %5.2f | %8.1f %5.2f %9.1f %5.2f\n", ownTypes ? "own type" : "one type",
                    processes, first->perSecond, first->perSecond / firstOfOne->perSecond, first->slowestMs,
                    first->slowestMs / firstOfOne->slowestMs, best->perSecond, best->perSecond / bestOfOne->perSecond,
                    best->slowestMs, best->slowestMs / bestOfOne->slowestMs);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (!pgConfigured()) {
        std::printf("no PostgreSQL server configured (QX_TEST_PG_PORT unset): nothing measured\n");
        return 0;
    }
    BenchDatabase database(QStringLiteral("postgres"), QStringLiteral("concurrentsales"));
    AppContext ctx;
    if (!database.ok() || !openTarget(ctx, database.target()) || !issueTypes(ctx))
        return 1;
    std::printf("sales of %d tickets recorded at one moment on PostgreSQL: sales per second and the slowest sale in ms, each "
                "with its ratio to one process (first round by fresh processes; best of %d more)\n",
                kTickets, kBestOf);
    std::printf("%-9s %9s | %8s %5s %9s %5s | %8s %5s %9s %5s\n", "types", "processes", "1st /s", "ratio", "1st ms", "ratio",
                "best /s", "ratio", "best ms", "ratio");
    benchTypes(database.target(), ctx, false);
    benchTypes(database.target(), ctx, true);
    return 0;
}
