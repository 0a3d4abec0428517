// The headquarters command service under load: N simulated stores, each on its own connection
// to a fresh qxhqd over the test server's ZHQ (loopback only), announce their sales: mostly 10
// tickets, every 25th 1,000 tickets, every 10th sent a second time as a store does that missed
// the reply. Afterwards headquarters must hold every sale once: 0 lost, 0 duplicated, its ticket
// rows per store equal to what the store sold. Prints the announcements per second and the p50 and
// p99 reply times of the first run in a fresh service process and of a second run in the same
// process, each beside the baseline (one store alone, in a fresh process) as a ratio. Not a test:
// it asserts nothing about time; it exits 1 when headquarters' rows are wrong. Needs the test
// server (QX_TEST_PG_PORT, as scripts/pg-server.sh prints it).
// With --restart-pg DIR (the folder given to scripts/pg-server.sh start), the server is restarted
// when half of the first run's announcements are answered: a store whose announcement failed sends
// it again, as its kept announcements are, until it gets "00" (bounded); a "00" for a sale that
// headquarters then lacks shows as lost.
//
//   bench_hqd [--stores N] [--sales M] [--types T] [--full] [--restart-pg DIR]
//   (--full: 100 stores x 1,000 sales)
#include "hqclient.h"
#include "hqdprocess.h"
#include "hqlink/tksync.h"
#include "values/ticketrange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

constexpr int kSeqLens = 8;
constexpr int kBigEvery = 25;
constexpr int kResendEvery = 10;
constexpr int kConnections = 4;
// A store that got no "00" sends again after this pause, at most this many times.
constexpr int kRetryPauseMs = 100;
constexpr int kMaxRetries = 600;

struct Load {
    int stores = 20;
    int sales = 100;  // per store
    int types = 4;
};

struct Run {
    double perSecond = 0;
    double p50 = 0, p99 = 0;  // ms
    qint64 requests = 0;
    qint64 failures = 0;  // requests answered with a failure status or not at all
    qint64 unsent = 0;    // announcements that never got "00"
    QString firstFailure;
    qint64 restartMs = -1;  // how long the database restart took, when there was one
};

// What the stores of one run share: the count of answered requests, which starts the restart.
struct Progress {
    std::atomic<qint64> answered{0};
};

QString storeId(int s)
{
    return QStringLiteral("S%1").arg(s, 3, 10, QLatin1Char('0'));
}

// Store s sells from its own issue batch: prefix "N" + its number, an 8-digit tail.
QString firstTicket(int s)
{
    return QStringLiteral("N%1%2").arg(s, 3, 10, QLatin1Char('0')).arg(1, kSeqLens, 10, QLatin1Char('0'));
}

int ticketsOf(int sale)
{
    return (sale + 1) % kBigEvery == 0 ? 1000 : 10;
}

bool issueBatches(HqdRig& rig, const Load& load)
{
    if (!rig.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('TKSeqLens', '%1')").arg(kSeqLens)))
        return false;
    for (int t = 0; t < load.types; ++t)
        if (!rig.exec(
                QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('TKType', 'G%1', '禮券', '')").arg(t)))
            return false;
    for (int s = 0; s < load.stores; ++s)
        if (!rig.exec(QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE) VALUES ('C%1', 'G%2', '%3', '%4')")
                          .arg(s)
                          .arg(s % load.types)
                          .arg(firstTicket(s), ticketNumberAt(TicketNo(firstTicket(s)), kSeqLens, 99999999 - 1).text())))
            return false;
    return true;
}

// One store's sales, in order, with the reply time of every request it sent.
void sellAs(int s, const Load& load, const QString& round, qint64 offset, quint16 port, Progress& progress, QList<double>& times,
            qint64& failures, qint64& unsent, QString& firstFailure)
{
    HqClient client;
    // Sends until "00", greeting again when the service closed the connection; false when it never came.
    const auto announce = [&](const QString& data) {
        for (int attempt = 0; attempt <= kMaxRetries; ++attempt) {
            if (attempt > 0)
                QThread::msleep(kRetryPauseMs);
            if (client.socket.state() != QAbstractSocket::ConnectedState) {
                client.socket.abort();
                if (!client.greet(port, HqdRig::kCode, 10000)) {
                    ++failures;
                    if (firstFailure.isEmpty())
                        firstFailure = QStringLiteral("greeting refused");
                    continue;
                }
            }
            QElapsedTimer clock;
            clock.start();
            const auto reply = client.request(QStringLiteral("TK_ADD"), data, 60000);
            times << clock.nsecsElapsed() / 1e6;
            ++progress.answered;
            if (reply && reply->status == QStringLiteral("00"))
                return true;
            ++failures;
            if (firstFailure.isEmpty())
                firstFailure = reply ? reply->status + QLatin1Char(' ') + reply->text : QStringLiteral("no reply");
            if (!reply)
                client.socket.abort();
        }
        return false;
    };
    for (int i = 0; i < load.sales; ++i) {
        const int count = ticketsOf(i);
        TKHRecord sale =
            HqdRig::sale(round + QStringLiteral("-%1").arg(i, 4, 10, QLatin1Char('0')),
                         ticketNumberAt(TicketNo(firstTicket(s)), kSeqLens, offset).text(),
                         ticketNumberAt(TicketNo(firstTicket(s)), kSeqLens, offset + count - 1).text(), count, storeId(s));
        sale.TKType = QStringLiteral("G%1").arg(s % load.types);
        sale.CSNO = QStringLiteral("C%1").arg(s);
        offset += count;
        const QString data = HqdRig::tkAdd(sale);
        for (int copy = 0; copy < ((i + 1) % kResendEvery == 0 ? 2 : 1); ++copy)
            unsent += announce(data) ? 0 : 1;
    }
}

double percentile(QList<double> times, double p)
{
    if (times.isEmpty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[std::min<qsizetype>(times.size() - 1, qsizetype(p * double(times.size())))];
}

// Restarts the test server (scripts/pg-server.sh restart DIR) once the stores have half of their
// requests answered; the milliseconds it took, or -1 when it failed.
qint64 restartHalfway(const Load& load, const QString& serverDir, const Progress& progress, const std::atomic<bool>& ended)
{
    const qint64 half = qint64(load.stores) * load.sales / 2;
    while (progress.answered < half && !ended)
        QThread::msleep(10);
    if (ended)
        return -1;
    QElapsedTimer clock;
    clock.start();
    const int status = QProcess::execute(QStringLiteral(QX_PG_SERVER_SCRIPT), {QStringLiteral("restart"), serverDir});
    return status == 0 ? clock.elapsed() : -1;
}

// Each round sells its own tickets: round r from ticket r x 10,000,000 of each store's batch on.
Run storesSell(const Load& load, const QString& round, int r, quint16 port, const QString& restartDir = {})
{
    std::vector<QList<double>> times(size_t(load.stores));
    std::vector<qint64> failures(size_t(load.stores), 0);
    std::vector<qint64> unsent(size_t(load.stores), 0);
    std::vector<QString> firstFailures(size_t(load.stores));
    Progress progress;
    std::atomic<bool> ended{false};
    qint64 restartMs = -1;
    QElapsedTimer clock;
    clock.start();
    {
        std::thread restarter;
        if (!restartDir.isEmpty())
            restarter = std::thread([&] { restartMs = restartHalfway(load, restartDir, progress, ended); });
        std::vector<std::thread> stores;
        for (int s = 0; s < load.stores; ++s)
            stores.emplace_back(sellAs, s, std::cref(load), round, qint64(r) * 10000000, port, std::ref(progress),
                                std::ref(times[size_t(s)]), std::ref(failures[size_t(s)]), std::ref(unsent[size_t(s)]),
                                std::ref(firstFailures[size_t(s)]));
        for (std::thread& store : stores)
            store.join();
        ended = true;
        if (restarter.joinable())
            restarter.join();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    Run run;
    run.restartMs = restartMs;
    QList<double> all;
    for (size_t s = 0; s < times.size(); ++s) {
        all += times[s];
        run.failures += failures[s];
        run.unsent += unsent[s];
        if (run.firstFailure.isEmpty())
            run.firstFailure = firstFailures[s];
    }
    run.requests = all.size();
    run.perSecond = double(all.size()) / seconds;
    run.p50 = percentile(all, 0.50);
    run.p99 = percentile(all, 0.99);
    return run;
}

// Headquarters holds every sale of the round once, with exactly the tickets each store sold.
bool holdsEverySaleOnce(HqdRig& rig, const Load& load, const QString& round)
{
    qint64 perStore = 0;
    for (int i = 0; i < load.sales; ++i)
        perStore += ticketsOf(i);
    const QString ofRound = QStringLiteral(" Where TKBatch Like '") + round + QStringLiteral("-%'");
    const qint64 sales = rig.count(QStringLiteral("Select count(*) From TK_H") + ofRound);
    const qint64 tickets = rig.count(QStringLiteral("Select count(*) From TK_I") + ofRound);
    const qint64 doubled = rig.count(QStringLiteral("Select count(*) From (Select TKNo From TK_I") + ofRound
                                     + QStringLiteral(" Group By TKType, TKNo Having count(*) > 1) d"));
    const qint64 storesRight = rig.count(QStringLiteral("Select count(*) From (Select StoreID From TK_I") + ofRound
                                         + QStringLiteral(" Group By StoreID Having count(*) = %1) s").arg(perStore));
    const qint64 lost = qint64(load.stores) * load.sales - sales;
    std::printf("  %s: %lld sales (%lld lost), %lld ticket rows (%lld expected), %lld duplicated, %lld of %d stores exact\n",
                qPrintable(round), sales, lost, tickets, perStore * load.stores, doubled, storesRight, load.stores);
    return lost == 0 && tickets == perStore * load.stores && doubled == 0 && storesRight == load.stores;
}

void print(const char* name, const Run& run, const Run& base)
{
    std::printf("%-36s %8.1f announcements/s (x%.2f)  p50 %7.2f ms (x%.2f)  p99 %8.2f ms (x%.2f)  %lld requests, %lld failed, "
                "%lld never answered \"00\"%s%s\n",
                name, run.perSecond, run.perSecond / base.perSecond, run.p50, run.p50 / base.p50, run.p99, run.p99 / base.p99,
                run.requests, run.failures, run.unsent,
                run.firstFailure.isEmpty() ? "" : "; first failure: ", qPrintable(run.firstFailure));
    if (run.restartMs >= 0)
        std::printf("%-36s the database restarted halfway in %lld ms; every failed announcement was sent again\n", "",
                    run.restartMs);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Load load;
    QString restartDir;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const auto number = [&] { return i + 1 < args.size() ? std::max(1, args[++i].toInt()) : 1; };
        if (args[i] == QStringLiteral("--stores"))
            load.stores = number();
        else if (args[i] == QStringLiteral("--sales"))
            load.sales = number();
        else if (args[i] == QStringLiteral("--types"))
            load.types = number();
        else if (args[i] == QStringLiteral("--full"))
            load.stores = 100, load.sales = 1000;
        else if (args[i] == QStringLiteral("--restart-pg") && i + 1 < args.size())
            restartDir = args[++i];
    }
    if (!pgserver::given()) {
        std::printf("no PostgreSQL test server (QX_TEST_PG_PORT unset): nothing measured\n");
        return 0;
    }
    HqdRig rig;
    if (!rig.seeded || !issueBatches(rig, load)) {
        std::fprintf(stderr, "%s\n", HqTestDb::kUnavailable);
        return 1;
    }
    std::printf("%d stores x %d sales (every %dth of 1,000 tickets, the others of 10; every %dth sent twice), %d ticket types, "
                "qxhqd with %d database connections\n",
                load.stores, load.sales, kBigEvery, kResendEvery, load.types, kConnections);
    Load alone = load;
    alone.stores = 1;
    Run base, first, second;
    bool right = true;
    {
        HqdProcess hqd(QStringLiteral("max_clients=200"), kConnections);
        if (!hqd.running()) {
            std::fprintf(stderr, "qxhqd did not start: %s\n", qPrintable(hqd.log()));
            return 1;
        }
        base = storesSell(alone, QStringLiteral("B"), 0, hqd.port());
        right = holdsEverySaleOnce(rig, alone, QStringLiteral("B")) && right;
    }
    {
        HqdProcess hqd(QStringLiteral("max_clients=200"), kConnections);
        if (!hqd.running()) {
            std::fprintf(stderr, "qxhqd did not start: %s\n", qPrintable(hqd.log()));
            return 1;
        }
        first = storesSell(load, QStringLiteral("R1"), 1, hqd.port(), restartDir);
        if (!restartDir.isEmpty() && !rig.db.reopen()) {
            std::fprintf(stderr, "%s\n", HqTestDb::kUnavailable);
            return 1;
        }
        right = holdsEverySaleOnce(rig, load, QStringLiteral("R1")) && right;
        second = storesSell(load, QStringLiteral("R2"), 2, hqd.port());
        right = holdsEverySaleOnce(rig, load, QStringLiteral("R2")) && right;
    }
    print("baseline: 1 store, fresh process", base, base);
    print(qPrintable(QStringLiteral("%1 stores, first run, fresh process").arg(load.stores)), first, base);
    print(qPrintable(QStringLiteral("%1 stores, second run").arg(load.stores)), second, base);
    std::printf("headquarters' rows %s\n", right ? "equal the stores' sales: 0 lost, 0 duplicated" : "WRONG");
    if (!restartDir.isEmpty() && first.restartMs < 0) {
        std::fprintf(stderr, "the database was not restarted (scripts/pg-server.sh restart %s)\n", qPrintable(restartDir));
        return 1;
    }
    // Without a restart every request must succeed at once; with one, every announcement must end in "00".
    const bool answered = first.unsent + second.unsent + base.unsent == 0
        && (!restartDir.isEmpty() || first.failures + second.failures + base.failures == 0);
    return right && answered ? 0 : 1;
}
