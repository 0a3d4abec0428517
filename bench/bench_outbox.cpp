// Headquarters away while a store goes on selling: N sales (5 tickets each; every 100th deleted again)
// are recorded with their announcements kept, each followed by a send to a closed port as the screen
// makes one after every announcement; then the real qxhqd comes up over the test server's ZHQ and
// the kept announcements are sent. Afterwards headquarters must hold exactly the store's sales and
// tickets, each once, and nothing may wait: 0 lost, 0 duplicated (exit 1 otherwise).
// Prints, beside a baseline as a ratio: the time to record a sale with its announcement kept (and
// the failed send) against recording it alone, and the announcements per second of the drain against
// announcing each sale once as it is made, one connection each. Not a test: it asserts nothing
// about time. Needs the test server (QX_TEST_PG_PORT, as scripts/pg-server.sh prints it).
//
//   bench_outbox [--sales N]     (default 1,000)
#include "hqlink/tksync.h"
#include "storeoutbox.h"
#include "hqdprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kTickets = 5;
constexpr int kDeleteEvery = 100;

QString firstOf(int sale)
{
    return ticketNumberAt(TicketNo(QStringLiteral("A00001")), 5, static_cast<qint64>(kTickets) * sale).text();
}

// Records `sales` sales at a fresh store; with `keep`, each keeps its announcement and is followed by
// a send to `port`. Milliseconds in all, or -1 when a sale was not recorded.
double recordSales(StoreOutbox& store, int sales, bool keep, quint16 port, QList<TKHRecord>* recorded = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < sales; ++i) {
        TKHRecord sale =
            HqdRig::sale(QString(), firstOf(i), ticketNumberAt(TicketNo(firstOf(i)), 5, kTickets - 1).text(), kTickets);
        KeptAnnouncement kept{HqdRig::shown(sale)};
        if (recordSale(store.home.ctx, store.home.ctx.gConn, sale, QString(), 5, nullptr, {}, keep ? &kept : nullptr)
            != RecordOutcome::Recorded)
            return -1;
        if (keep) {
            if ((i + 1) % kDeleteEvery == 0 && !store.remove(sale))
                return -1;
            store.sender->run(store.at(port), 10000);
        }
        if (recorded)
            recorded->append(sale);
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int sales = 1000;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--sales"));
    if (at > 0 && at + 1 < args.size())
        sales = qBound(1, args[at + 1].toInt(), 1999);
    if (!pgserver::given()) {
        std::fprintf(stderr, "bench_outbox: no test server (QX_TEST_PG_PORT)\n");
        return 2;
    }

    // Baseline of the store: the same sales recorded without keeping anything.
    double plainMs = 0;
    {
        StoreOutbox store;
        if (!store.ready || (plainMs = recordSales(store, sales, false, 0)) < 0) {
            std::fprintf(stderr, "bench_outbox: baseline store failed\n");
            return 1;
        }
    }
    // Baseline of headquarters: each sale announced once as it is made, one connection each.
    double onceMs = 0;
    {
        HqdRig rig;
        StoreOutbox store;
        HqdProcess hqd;
        QList<TKHRecord> recorded;
        if (!rig.seeded || !store.ready || !hqd.running() || recordSales(store, sales, false, 0, &recorded) < 0) {
            std::fprintf(stderr, "bench_outbox: baseline set-up failed\n%s\n", qPrintable(hqd.log()));
            return 1;
        }
        QSslSocket socket;
        HqLink link(store.home.ctx, socket);
        link.ServicePort = QString::number(hqd.port());
        QElapsedTimer clock;
        clock.start();
        for (const TKHRecord& sale : std::as_const(recorded))
            AddTK2Host(link, QStringLiteral("127.0.0.1"), HqLink::kHeader, sale, HqdRig::shown(sale));
        onceMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (rig.sales() != recorded.size()) {
            std::fprintf(stderr, "bench_outbox: baseline lost announcements (%lld of %lld)\n", rig.sales(),
                         static_cast<long long>(recorded.size()));
            return 1;
        }
    }

    HqdRig rig;
    StoreOutbox store;
    if (!rig.seeded || !store.ready) {
        std::fprintf(stderr, "bench_outbox: set-up failed\n");
        return 1;
    }
    const double keptMs = recordSales(store, sales, true, StoreOutbox::closedPort());
    const qint64 waiting = store.sender->counts().waiting;
    if (keptMs < 0) {
        std::fprintf(stderr, "bench_outbox: recording with the service down failed\n");
        return 1;
    }
    HqdProcess hqd;
    if (!hqd.running()) {
        std::fprintf(stderr, "bench_outbox: qxhqd did not start\n%s\n", qPrintable(hqd.log()));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    const OutboxSender::Outcome drain = store.sender->run(store.at(hqd.port()), 600000);
    const double drainMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    const QString salesSql = QStringLiteral("SELECT TKBatch FROM TK_H ORDER BY TKBatch");
    const QString ticketsSql = QStringLiteral("SELECT TKBatch || ':' || TKNo FROM TK_I ORDER BY TKBatch, TKNo");
    const QStringList hqSales = store.sortedColumn(rig.db.db(), salesSql);
    const bool salesEqual = hqSales == store.sortedColumn(store.home.ctx.gConn, salesSql);
    const bool ticketsEqual = store.sortedColumn(rig.db.db(), ticketsSql) == store.sortedColumn(store.home.ctx.gConn, ticketsSql);
    const qint64 distinct = rig.count(QStringLiteral("SELECT count(DISTINCT TKBatch) FROM TK_H"));
    const qint64 left = store.sender->counts().waiting;

    std::printf("sales made while headquarters was down: %d (%d tickets each, %d deleted again)\n", sales, kTickets,
                sales / kDeleteEvery);
    std::printf("announcements kept: %lld\n", waiting);
    std::printf("record a sale: %.2f ms kept + failed send, %.2f ms alone (ratio %.2f)\n", keptMs / sales, plainMs / sales,
                keptMs / plainMs);
    std::printf("drain: %d delivered in %.0f ms, %.0f announcements/s; announced once as made: %.0f/s (ratio %.2f)\n",
                drain.delivered, drainMs, drain.delivered * 1000.0 / drainMs, sales * 1000.0 / onceMs,
                (drain.delivered / drainMs) / (sales / onceMs));
    std::printf(
        "headquarters: %lld sales (%lld distinct), store: %lld; sales equal: %s, tickets equal: %s, waiting after: %lld\n",
        static_cast<long long>(hqSales.size()), distinct, store.count(QStringLiteral("SELECT count(*) FROM TK_H")),
        salesEqual ? "yes" : "NO", ticketsEqual ? "yes" : "NO", left);
    const bool ok = salesEqual && ticketsEqual && distinct == hqSales.size() && left == 0 && drain.delivered == waiting;
    std::printf("%s\n", ok ? "0 lost, 0 duplicated" : "FAILED: headquarters differs from the store");
    return ok ? 0 : 1;
}
