// Loads 100,000 sales into the browse list and compares the time with a bare fetch of the
// same rows. The first load of a process is what a clerk waits for after opening the program,
// and it differs from later ones, so each measurement runs in a fresh process: the bare fetch,
// then the first LoadFG, then further rounds of both (best kept). Times are wall clock, the
// process's CPU time in brackets. Not a test: it prints figures and asserts nothing about time.
//
//   bench_loadfg                        fills a database and runs the fresh processes
//   bench_loadfg --fresh <database>     one fresh process (run by the first form)
#include "benchlist.h"
#include "frame/appcontext.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexec.h"
#include "dialogs/flexgrid.h"
#include "screen/browselist.h"
#include "tickets/salesqueries.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

constexpr int kSales = 100000;
constexpr int kProcesses = 3;
constexpr int kLaterRounds = 3;

// Pages the process has taken from the system so far: on a virtual machine each costs several
// microseconds, which is most of what a first load costs beyond the fetch.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

qint64 cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Wall and CPU milliseconds of one measured step.
struct Span {
    qint64 wall = -1;
    qint64 cpu = -1;
};

template <typename Step> Span measure(Step step)
{
    QElapsedTimer t;
    const qint64 cpu = cpuMs();
    t.start();
    step();
    return {t.elapsed(), cpuMs() - cpu};
}

Span better(const Span& a, const Span& b)
{
    return a.wall < 0 || (b.wall >= 0 && b.wall < a.wall) ? b : a;
}

// The bare fetch: every value of every row read and dropped.
Span fetchOnly(AppContext& ctx, const QString& sql, long& rows)
{
    rows = 0;
    bool failed = false;
    const Span span = measure([&] {
        QSqlQuery query;
        Failure failure;
        if (!sqlexec::run(ctx.gConn, sql, query, failure)) {
            std::fprintf(stderr, "%s\n", qPrintable(failure.description));
            failed = true;
            return;
        }
        const int fields = query.record().count();
        qsizetype chars = 0;
        while (query.next()) {
            for (int i = 0; i < fields; ++i)
                chars += query.value(i).toString().size();
            ++rows;
        }
        failed = chars == 0;
    });
    return failed ? Span{} : span;
}

// One fresh process: fetch, first load, later rounds. Prints one line of figures.
int freshProcess(const QString& database)
{
    AppContext ctx;
    QTemporaryDir dir;
    if (!openListDatabase(ctx, database, dir.filePath(QStringLiteral("bench.ERR"))))
        return 1;
    const QString sql = sales::listSql(QStringLiteral(" Where  1 = 1  And StoreID = 'S01'"));

    long fetched = 0;
    const Span firstFetch = fetchOnly(ctx, sql, fetched);
    Span firstLoad, laterFetch, laterLoad, sortText, sortNumber;
    long firstFaults = 0;
    int loaded = 0;
    // One list for the whole process, as the screen has: each round loads it anew.
    FlexGrid fg;
    InitFgList(fg);
    for (int round = 0; round <= kLaterRounds; ++round) {
        if (round > 0)
            laterFetch = better(laterFetch, fetchOnly(ctx, sql, fetched));
        const long faultsBefore = pageFaults();
        const Span load = measure([&] { LoadFG(ctx, fg, sql); });
        loaded = fg.Rows() - FlexGrid::FixedRows;
        if (round == 0) {
            firstLoad = load;
            firstFaults = pageFaults() - faultsBefore;
            continue;
        }
        laterLoad = better(laterLoad, load);
        sortText = better(sortText, measure([&] { fg.sortByColumn(4, Qt::DescendingOrder); }));
        sortNumber = better(sortNumber, measure([&] { fg.sortByColumn(0, Qt::DescendingOrder); }));
    }
    closeConnection(ctx.gConn);
    if (firstFetch.wall < 0 || laterFetch.wall < 0 || loaded != kSales || fetched != kSales) {
        std::fprintf(stderr, "fetched %ld, loaded %d of %d\n", fetched, loaded, kSales);
        return 1;
    }
    std::printf("%lld %lld %lld %lld %ld %lld %lld %lld %lld %lld %lld %lld %lld\n", firstFetch.wall, firstFetch.cpu,
                firstLoad.wall, firstLoad.cpu, firstFaults, laterFetch.wall, laterFetch.cpu, laterLoad.wall, laterLoad.cpu,
                sortText.wall, sortText.cpu, sortNumber.wall, sortNumber.cpu);
    return 0;
}

double ratio(qint64 a, qint64 b)
{
    return b > 0 ? double(a) / double(b) : 0.0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("--fresh"))
        return freshProcess(args[2]);

    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("QX.db"));
    if (!makeListDatabase(database, kSales))
        return 1;

    std::printf("%d sales; ms wall (ms CPU)\n", kSales);
    QList<double> firstRatios, laterRatios;
    for (int p = 1; p <= kProcesses; ++p) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fresh"), database});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "fresh process %d failed\n", p);
            return 1;
        }
        const QStringList f = QString::fromLatin1(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (f.size() != 13) {
            std::fprintf(stderr, "fresh process %d printed no figures\n", p);
            return 1;
        }
        QList<qint64> v;
        for (const QString& s : f)
            v.append(s.toLongLong());
        firstRatios.append(ratio(v[2], v[0]));
        laterRatios.append(ratio(v[7], v[5]));
        std::printf("process %d: first: fetch %lld (%lld), LoadFG %lld (%lld) with %lld page faults, ratio %.2f; "
                    "later rounds, best: fetch %lld (%lld), LoadFG %lld (%lld), ratio %.2f; "
                    "sort by a text column %lld (%lld), by the record number %lld (%lld)\n",
                    p, v[0], v[1], v[2], v[3], v[4], firstRatios.last(), v[5], v[6], v[7], v[8], laterRatios.last(), v[9], v[10],
                    v[11], v[12]);
    }
    std::sort(firstRatios.begin(), firstRatios.end());
    std::sort(laterRatios.begin(), laterRatios.end());
    std::printf("median ratio LoadFG / bare fetch: first load of a fresh process %.2f, later rounds %.2f\n",
                firstRatios[kProcesses / 2], laterRatios[kProcesses / 2]);
    return 0;
}
