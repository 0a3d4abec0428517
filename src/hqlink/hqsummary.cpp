/*
 * Reads headquarters' sales summary for a store and date range in pages of "TK_SUM". Each request
 * sends "store,from,to," followed by the batch after which to continue. A page shorter than
 * range.limit ends the read; otherwise the last batch received starts the next page.
 */
#include "hqlink/hqsummary.h"
#include "hqlink/bassocket.h"
#include "hqlink/hqlink.h"

#include <QStringList>

namespace {

// More pages than a store makes sales in many years: a service that keeps answering full pages is not followed for ever.
constexpr int kMaxPages = 10000;

}  // namespace

bool fetchHqSummary(HqLink& link, const QString& header, SummaryRange range, QList<SaleSummary>& sales, QString& error)
{
    sales.clear();
    const QString period = range.storeId + QLatin1Char(',') + range.from.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(',')
        + range.to.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(',');
    for (int page = 0; page < kMaxPages; ++page) {
        QString reply;
        if (!basSOCKET_SEND_TCPCMD(link, header, QStringLiteral("TK_SUM"), period + range.afterBatch, reply)) {
            // An empty status means no reply arrived; otherwise the service's status and text are
            // given.
            error = link.ReplyStatus.isEmpty() ? QStringLiteral("總部系統主機未回應")
                                               : QStringLiteral("總部拒絕(%1): %2").arg(link.ReplyStatus, link.ReplyText);
            return false;
        }
        const QStringList lines = reply.isEmpty() ? QStringList() : reply.split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const std::optional<SaleSummary> sale = SaleSummary::fromLine(line);
            if (!sale) {
                error = QStringLiteral("總部回覆無法辨識: ") + line.left(200);
                return false;
            }
            sales.append(*sale);
        }
        // Example: with limit 50, a page of 50 lines asks for another, and 49 or an empty reply
        // ends the read.
        if (lines.size() < range.limit)
            return true;
        // Each page is appended to sales, so its last element is this page's last line.
        range.afterBatch = sales.last().tkBatch;
    }
    error = QStringLiteral("總部回覆的頁數超過%1頁").arg(kMaxPages);
    return false;
}
