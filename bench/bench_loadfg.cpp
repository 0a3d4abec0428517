// Loads 100,000 sales into the browse list and compares the time with a bare fetch of the
// same rows. Not a test: it prints figures and asserts nothing about time.
#include "frame/appcontext.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexec.h"
#include "dialogs/flexgrid.h"
#include "screen/browselist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kSales = 100000;
constexpr int kRounds = 3;

bool fillSales(AppContext& ctx, Failure& failure)
{
    TransactionGuard tx(ctx.gConn);
    if (!tx.begin(failure))
        return false;
    for (int first = 0; first < kSales; first += 500) {
        QString sql = QStringLiteral(
            "Insert Into TK_H (CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, TKPrice, TKAmt, "
            "TKCust, TEL1, TEL2, Mobile, ZIP, ADDR1, ADDR2, StoreID, Remark, FileDate, UpdDate) Values ");
        for (int i = first; i < first + 500; ++i) {
            if (i > first)
                sql += QLatin1Char(',');
            sql += QStringLiteral(
                       "('TK2401%1', 'B%2', 'A%3', '禮券五百元', '%4', '%5', '2024-01-%6', '2025-01-%6', 10, 500, 5000, "
                       "'客戶%1', '02-2345-6789', '02-8765-4321', '0912-345-678', '100', '台北市', '中正區重慶南路一段%2號', "
                       "'S01', '備註', '2024-01-%6 10:11:12', '2024-02-%6 08:09:10')")
                       .arg(i, 6, 10, QLatin1Char('0'))
                       .arg(i % 97)
                       .arg(i % 5)
                       .arg(1000000 + i * 10)
                       .arg(1000000 + i * 10 + 9)
                       .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        }
        if (!sqlexec::exec(ctx.gConn, sql, failure))
            return false;
    }
    return tx.commit(failure);
}

// The bare fetch: every value of every row read and dropped.
qint64 fetchOnly(AppContext& ctx, const QString& sql, long& rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery query;
    Failure failure;
    if (!sqlexec::run(ctx.gConn, sql, query, failure)) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.description));
        return -1;
    }
    const int fields = query.record().count();
    qsizetype chars = 0;
    rows = 0;
    while (query.next()) {
        for (int i = 0; i < fields; ++i)
            chars += query.value(i).toString().size();
        ++rows;
    }
    const qint64 ms = t.elapsed();
    if (chars == 0)
        std::fprintf(stderr, "no text fetched\n");
    return ms;
}

qint64 loadList(AppContext& ctx, const QString& sql, int& rows, qint64& sortTextMs, qint64& sortNumberMs)
{
    FlexGrid fg;
    InitFgList(fg);
    QElapsedTimer t;
    t.start();
    LoadFG(ctx, fg, sql);
    const qint64 ms = t.elapsed();
    rows = fg.Rows() - 1;
    t.restart();
    fg.sortByColumn(4, Qt::DescendingOrder);
    sortTextMs = t.restart();
    fg.sortByColumn(0, Qt::DescendingOrder);
    sortNumberMs = t.elapsed();
    return ms;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppContext ctx;
    ctx.gErrFile = dir.filePath(QStringLiteral("bench.ERR"));
    const QString cnt = QStringLiteral("Provider=SQLite3;Data Source=") + dir.filePath(QStringLiteral("QX.db"));
    Failure failure;
    if (!ConnectADO(ctx, cnt, ctx.gConn, 0, true) || !applySchema(ctx.gConn, SchemaKind::Main, failure)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(failure.description));
        return 1;
    }
    basADODB_SetDBType(ctx, ctx.gConn, cnt);
    if (!fillSales(ctx, failure)) {
        std::fprintf(stderr, "cannot fill: %s\n", qPrintable(failure.description));
        return 1;
    }
    const QString sql = kFgListSelect + QStringLiteral(" Where  1 = 1  And StoreID = 'S01' Order By RNo ");

    qint64 bestFetch = -1, bestLoad = -1;
    long fetched = 0;
    int loaded = 0;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 f = fetchOnly(ctx, sql, fetched);
        qint64 sortText = 0, sortNumber = 0;
        const qint64 l = loadList(ctx, sql, loaded, sortText, sortNumber);
        if (f < 0)
            return 1;
        bestFetch = bestFetch < 0 ? f : std::min(bestFetch, f);
        bestLoad = bestLoad < 0 ? l : std::min(bestLoad, l);
        std::printf("round %d: fetch %lld ms, LoadFG %lld ms, sort by a text column %lld ms, by the record number %lld ms\n",
                    round + 1, static_cast<long long>(f), static_cast<long long>(l), static_cast<long long>(sortText),
                    static_cast<long long>(sortNumber));
    }
    std::printf("rows fetched %ld, rows loaded %d\n", fetched, loaded);
    std::printf("best: bare fetch %lld ms, LoadFG %lld ms, ratio %.2f\n", static_cast<long long>(bestFetch),
                static_cast<long long>(bestLoad), bestFetch > 0 ? double(bestLoad) / double(bestFetch) : 0.0);
    closeConnection(ctx.gConn);
    return loaded == kSales && fetched == kSales ? 0 : 1;
}
