/*
 * Writes a sale summary as one tab-separated line and reads it back, and matches a store's
 * summaries against headquarters' by TKBatch to list where they differ.
 */
#include "values/salesummary.h"

#include <QMap>
#include <QStringList>

QString SaleSummary::line() const
{
    return QStringList{tkBatch, tkType, first.text(), last.text(), QString::number(count), amount, ticketDigest, headerDigest}
        .join(QLatin1Char('\t'));
}

std::optional<SaleSummary> SaleSummary::fromLine(const QString& line)
{
    const QStringList f = line.split(QLatin1Char('\t'));
    bool countOk = false;
    SaleSummary s;
    // A line must split into exactly 8 fields and carry a numeric count and a non-empty TKBatch.
    if (f.size() != 8)
        return std::nullopt;
    s.tkBatch = f[0];
    s.tkType = f[1];
    s.first = TicketNo(f[2]);
    s.last = TicketNo(f[3]);
    s.count = f[4].toInt(&countOk);
    s.amount = f[5];
    s.ticketDigest = f[6];
    s.headerDigest = f[7];
    return countOk && !s.tkBatch.isEmpty() ? std::optional<SaleSummary>(s) : std::nullopt;
}

QList<SaleDifference> compareSales(const QList<SaleSummary>& store, const QList<SaleSummary>& hq)
{
    // QMap keeps keys sorted, which gives the sale-number order; a TKBatch repeated in one list
    // keeps only its last summary.
    QMap<QString, SaleDifference> byBatch;
    for (const SaleSummary& s : store)
        byBatch[s.tkBatch].store = s;
    for (const SaleSummary& s : hq)
        byBatch[s.tkBatch].hq = s;
    QList<SaleDifference> differences;
    for (SaleDifference& d : byBatch) {
        // Sales present on both sides with every field equal produce no difference.
        if (d.store && d.hq && *d.store == *d.hq)
            continue;
        // No headquarters copy gives MissingAtHq, no store copy ExtraAtHq, and two unequal copies
        // Different.
        d.kind = !d.hq ? SaleDifference::MissingAtHq : !d.store ? SaleDifference::ExtraAtHq : SaleDifference::Different;
        differences.append(d);
    }
    return differences;
}
