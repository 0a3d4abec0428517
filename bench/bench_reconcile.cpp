// Reconciling a year of a store's sales with headquarters: N sales of T tickets each (default 36,500 x 10, a busy
// store's year) are written alike into a store's SQLite database and into the test server's ZHQ, the real qxhqd serves
// ZHQ, and the store's copy is compared with headquarters' as `qxadmin hq-reconcile` does (the store's summary read
// from its database, headquarters' fetched page by page with "TK_SUM", the two compared). Prints what the office waits
// for, the first reconciliation in this fresh process and the best of three more, beside the baseline of reading the
// store's own summary alone, as a ratio. Not a test: it asserts nothing about time; it exits 1 when a difference is
// found. Needs the test server (QX_TEST_PG_PORT, as scripts/pg-server.sh prints it).
//
//   bench_reconcile [--sales N] [--tickets T]
#include "hqdprocess.h"
#include "hqlink/bassocket.h"
#include "hqlink/hqsummary.h"
#include "hqlink/outboxsender.h"
#include "storeoutbox.h"
#include "tickets/salesummaryquery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// The same sales in both databases: sale n holds tickets "A" + 7 digits from n x tickets + 1, all at 500 each, sale
// numbers "Y" + 8 digits. `n` comes from `sales` (a series of 0..N-1); each ticket row's n from `tickets` (with its t).
QString salesInsert(const QString& seven, const QString& eight, const QString& sales, int tickets)
{
    const QString t = QString::number(tickets);
    return QStringLiteral("INSERT INTO TK_H (CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, "
                          "TKPrice, TKAmt, TKCust, StoreID, Remark) SELECT 'C1', 'Y' || ")
        + eight.arg(QStringLiteral("n")) + QStringLiteral(", 'GA', '禮券', 'A' || ")
        + seven.arg(QStringLiteral("n * ") + t + QStringLiteral(" + 1")) + QStringLiteral(", 'A' || ")
        + seven.arg(QStringLiteral("n * ") + t + QStringLiteral(" + ") + t) + QStringLiteral(", '2026-06-01', '2027-12-31', ") + t
        + QStringLiteral(", 500, ") + QString::number(tickets * 500) + QStringLiteral(", '台北商行', 'S001', '' FROM ") + sales;
}

QString ticketsInsert(const QString& seven, const QString& eight, const QString& rows, int tickets)
{
    return QStringLiteral("INSERT INTO TK_I (CSNO, TKBatch, TKType, TKNo, TKPrice, TKDateS, TKDateE, StoreID) SELECT 'C1', "
                          "'Y' || ")
        + eight.arg(QStringLiteral("n / ") + QString::number(tickets)) + QStringLiteral(", 'GA', 'A' || ")
        + seven.arg(QStringLiteral("n + 1")) + QStringLiteral(", 500, '2026-06-01', '2027-12-31', 'S001' FROM ") + rows;
}

double msSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int sales = 36500, tickets = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--sales"))
            sales = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--tickets"))
            tickets = args[i + 1].toInt();
    }
    HqdRig rig;
    StoreOutbox store;
    if (!rig.seeded || !store.ready || sales < 1 || tickets < 1) {
        std::fprintf(stderr, "the test server (QX_TEST_PG_PORT) and a store database are needed\n");
        return 2;
    }
    // Zero-padded numbers as each kind writes them.
    const QString sqlite7 = QStringLiteral("printf('%07d', %1)"), sqlite8 = QStringLiteral("printf('%08d', %1)");
    const QString pg7 = QStringLiteral("lpad((%1)::text, 7, '0')"), pg8 = QStringLiteral("lpad((%1)::text, 8, '0')");
    const QString storeSeries = QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s WHERE n + 1 < ");
    const qint64 rows = qint64(sales) * tickets;
    const QString storeSales =
        salesInsert(sqlite7, sqlite8, storeSeries + QString::number(sales) + QStringLiteral(") SELECT n FROM s)"), tickets);
    const QString storeTickets =
        ticketsInsert(sqlite7, sqlite8, storeSeries + QString::number(rows) + QStringLiteral(") SELECT n FROM s)"), tickets);
    const QString hqSales = salesInsert(
        pg7, pg8, QStringLiteral("generate_series(0, ") + QString::number(sales - 1) + QStringLiteral(") n"), tickets);
    const QString hqTickets = ticketsInsert(
        pg7, pg8, QStringLiteral("generate_series(0, ") + QString::number(rows - 1) + QStringLiteral(") n"), tickets);
    QElapsedTimer clock;
    clock.start();
    if (!store.exec(storeSales) || !store.exec(storeTickets) || !rig.exec(hqSales) || !rig.exec(hqTickets)) {
        std::fprintf(stderr, "the sales could not be written\n");
        return 2;
    }
    std::printf("%d sales of %d tickets written to both in %.0f ms\n", sales, tickets, msSince(clock));

    HqdProcess hqd;
    if (!hqd.running()) {
        std::fprintf(stderr, "qxhqd did not start: %s\n", qPrintable(hqd.log()));
        return 2;
    }
    SummaryRange range;
    range.storeId = QStringLiteral("S001");
    const auto ownSummary = [&](QList<SaleSummary>& own) {
        own.clear();
        QList<SaleSummary> page;
        SummaryRange r = range;
        Failure failure;
        do {
            if (!salesSummary(store.home.ctx.gConn, r, page, failure))
                return false;
            own += page;
            if (!page.isEmpty())
                r.afterBatch = page.last().tkBatch;
        } while (page.size() == r.limit);
        return true;
    };
    // One reconciliation as the office runs it; -1 when it could not be made or found a difference.
    const auto reconcile = [&]() -> double {
        QElapsedTimer c;
        c.start();
        QList<SaleSummary> own, theirs;
        QString error;
        HqLink& link = store.sender->link();
        if (!ownSummary(own) || !basSOCKET_Connect_TCPSrv(link, QStringLiteral("127.0.0.1"), QString::number(hqd.port()))
            || !fetchHqSummary(link, HqLink::kHeader, range, theirs, error)) {
            std::fprintf(stderr, "reconciliation failed: %s\n", qPrintable(error));
            return -1;
        }
        link.socket().abort();
        const qsizetype differences = compareSales(own, theirs).size();
        if (differences != 0 || own.size() != sales) {
            std::fprintf(stderr, "%lld differences, %lld sales read\n", qlonglong(differences), qlonglong(own.size()));
            return -1;
        }
        return msSince(c);
    };

    const double first = reconcile();
    if (first < 0)
        return 1;
    double best = first;
    for (int i = 0; i < 3; ++i) {
        const double again = reconcile();
        if (again < 0)
            return 1;
        best = qMin(best, again);
    }
    QElapsedTimer c;
    c.start();
    QList<SaleSummary> own;
    ownSummary(own);
    const double baseline = msSince(c);
    std::printf("reconcile %d sales (%lld ticket rows): first %.0f ms, best of 3 more %.0f ms; baseline (the store's own "
                "summary) %.0f ms: ratio %.2f first, %.2f best\n",
                sales, qint64(sales) * tickets, first, best, baseline, first / baseline, best / baseline);
    return 0;
}
