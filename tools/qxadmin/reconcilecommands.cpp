/*
 * Compares this store's sale summaries with headquarters' and can pull or mend the differences.
 * hqReconcile opens the main database, takes the store and headquarters host from parameters and
 * reads the store's summaries page by page. It then connects through the OutboxSender's link,
 * fetches headquarters' summaries for the same range, prints compareSales' result and, with pull,
 * copies in the sales only headquarters holds. With repair it afterwards queues a deletion or
 * repair per difference and lets the sender deliver them within a time budget.
 */
#include "reconcilecommands.h"
#include "admincommands.h"
#include "frame/appcontext.h"
#include "db/params.h"
#include "hqlink/bassocket.h"
#include "hqlink/hqlink.h"
#include "hqlink/hqsummary.h"
#include "hqlink/outboxsender.h"
#include "tickets/salecopy.h"
#include "tickets/salerepair.h"
#include "tickets/salesummaryquery.h"

#include <QTextStream>

namespace {

// Used when TKSeqLens is missing, zero, negative or not a number.
constexpr int kDefaultSeqLens = 5;
// 600000 ms, that is ten minutes for sender.run.
constexpr int kSendBudgetMs = 600000;

// A failed read and a missing parameter both give an empty string.
QString param(AppContext& ctx, const QString& id)
{
    QString value;
    return getParamValue(ctx, id, value) ? value.trimmed() : QString();
}

// "-" marks the side that lacks the sale; otherwise type, first-last range, count and amount.
QString describe(const std::optional<SaleSummary>& sale)
{
    if (!sale)
        return QStringLiteral("-");
    return sale->tkType + QLatin1Char(' ') + sale->first.text() + QLatin1Char('-') + sale->last.text()
        + QStringLiteral(" %1張 %2").arg(sale->count).arg(sale->amount);
}

// Only Different reaches the comparisons below, which read both store and hq. They collect each
// group of fields that disagrees, joined by '/'.
QString kindText(const SaleDifference& d)
{
    switch (d.kind) {
    case SaleDifference::MissingAtHq:
        return QStringLiteral("總部沒有");
    case SaleDifference::ExtraAtHq:
        return QStringLiteral("總部多出");
    case SaleDifference::Different:
        break;
    }
    QStringList what;
    if (d.store->tkType != d.hq->tkType || d.store->first != d.hq->first || d.store->last != d.hq->last)
        what << QStringLiteral("起迄號");
    if (d.store->ticketDigest != d.hq->ticketDigest)
        what << QStringLiteral("票號");
    if (d.store->count != d.hq->count || d.store->amount != d.hq->amount)
        what << QStringLiteral("張數金額");
    if (d.store->headerDigest != d.hq->headerDigest)
        what << QStringLiteral("其他欄位");
    return QStringLiteral("不同(") + what.join(QLatin1Char('/')) + QLatin1Char(')');
}

}  // namespace

namespace reconcilecommands {

bool hqReconcile(const ReconcileOptions& options, QTextStream& out, QString& error)
{
    AppContext ctx;
    if (!admincommands::openMain(ctx, error))
        return false;
    ctx.exeName = QStringLiteral("qxadmin");
    const QString storeId = param(ctx, QStringLiteral("StoreID"));
    // Uppercased before use as the host to connect to.
    const QString host = param(ctx, QStringLiteral("TKZHQIP")).toUpper();
    if (storeId.isEmpty() || host.isEmpty()) {
        error = QStringLiteral("the parameters StoreID and TKZHQIP name no store and no headquarters service");
        return false;
    }
    const int seqLens =
        param(ctx, QStringLiteral("TKSeqLens")).toInt() > 0 ? param(ctx, QStringLiteral("TKSeqLens")).toInt() : kDefaultSeqLens;
    SummaryRange range;
    range.storeId = storeId;
    range.from = options.from;
    range.to = options.to;

    // The store's own copy, read whole.
    QList<SaleSummary> own, page;
    Failure failure;
    // Keyset paging: each page starts after the last batch of the one before. For example, with
    // limit 100 and 250 rows the pages hold 100, 100 and 50. An exact multiple of the limit costs
    // one extra, empty read.
    do {
        if (!salesSummary(ctx.gConn, range, page, failure)) {
            error = QStringLiteral("TK_H: ") + failure.description;
            return false;
        }
        own += page;
        if (!page.isEmpty())
            range.afterBatch = page.last().tkBatch;
    } while (page.size() == range.limit);
    // Cleared so headquarters is asked for the whole period, not the part after the store's last
    // page.
    range.afterBatch.clear();

    OutboxSender sender(ctx);
    HqLink& link = sender.link();
    const QString port = options.port.isEmpty() ? HqLink::kPort : options.port;
    QList<SaleSummary> theirs;
    if (!basSOCKET_Connect_TCPSrv(link, host, port)) {
        error = QStringLiteral("無法連線到總部系統主機 ") + host + QLatin1Char(':') + port;
        return false;
    }
    // The socket is aborted before returning, so no half-read reply stays on it.
    if (!fetchHqSummary(link, HqLink::kHeader, range, theirs, error)) {
        link.socket().abort();
        return false;
    }

    const QList<SaleDifference> differences = compareSales(own, theirs);
    out << QStringLiteral("批次號\t差異\t門市\t總部\n");
    for (const SaleDifference& d : differences)
        out << d.tkBatch() << '\t' << kindText(d) << '\t' << describe(d.store) << '\t' << describe(d.hq) << '\n';
    out << QStringLiteral("門市 %1 筆, 總部 %2 筆, 差異 %3 筆\n").arg(own.size()).arg(theirs.size()).arg(differences.size());
    // Each sale only headquarters holds is fetched with TK_GET and written at once. The first
    // failure stops the loop, and sales already written stay in the store.
    if (options.pull) {
        int taken = 0;
        for (const SaleDifference& d : differences) {
            if (d.kind != SaleDifference::ExtraAtHq)
                continue;
            QString reply;
            if (!basSOCKET_SEND_TCPCMD(link, HqLink::kHeader, QStringLiteral("TK_GET"), d.tkBatch() + QLatin1Char(',') + storeId,
                                       reply)) {
                error = d.tkBatch() + QStringLiteral(": 總部未給出此筆銷售記錄 ") + link.ReplyText.left(200);
                return false;
            }
            const std::optional<SaleCopy> copy = SaleCopy::fromText(reply);
            if (!copy) {
                error = d.tkBatch() + QStringLiteral(": 總部回覆無法辨識");
                return false;
            }
            if (!writeSaleCopy(ctx, ctx.gConn, *copy, failure)) {
                error = d.tkBatch() + QStringLiteral(": ") + failure.description;
                return false;
            }
            ++taken;
        }
        out << QStringLiteral("已從總部取回 %1 筆\n").arg(taken);
    }
    // The link is dropped here; sending the repairs later goes through sender.run with the host
    // and port.
    link.socket().abort();
    if (!options.repair || differences.isEmpty())
        return true;

    // Each difference gets one queue entry, in list order: a deletion for a sale only headquarters
    // holds, otherwise a repair flagged by whether headquarters' copy differs.
    for (const SaleDifference& d : differences) {
        // A sale just taken back from headquarters is equal there.
        if (options.pull && d.kind == SaleDifference::ExtraAtHq)
            continue;
        const bool queued = d.kind == SaleDifference::ExtraAtHq
            ? queueHqDeletion(ctx, ctx.gConn, storeId, d.tkBatch(), failure)
            : queueSaleRepair(ctx, ctx.gConn, storeId, d.tkBatch(), d.kind == SaleDifference::Different, seqLens, failure);
        if (!queued) {
            error = d.tkBatch() + QStringLiteral(": ") + failure.description;
            return false;
        }
    }
    // Refused or still-waiting announcements are only counted and printed; the call still returns
    // true.
    const OutboxSender::Outcome sent = sender.run({host, port, HqLink::kHeader}, kSendBudgetMs);
    const OutboxSender::Counts left = sender.counts();
    out << QStringLiteral("已送總部 %1 筆, 總部拒收 %2 筆, 待傳 %3 筆\n").arg(sent.delivered).arg(left.refused).arg(left.waiting);
    return true;
}

}  // namespace reconcilecommands
