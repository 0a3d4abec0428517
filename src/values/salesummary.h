#pragma once
#include "values/failure.h"
#include "values/ticketno.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One sale as a store and headquarters compare their copies of it: its key, range and count, and digests of its
// ticket numbers and of the fields the store announces. Both ends compute it with this code from their own rows, so
// equal digests mean equal data.
struct SaleSummary {
    QString tkBatch;
    QString tkType;
    TicketNo first, last;
    int count = 0;
    QString amount;        // Money text
    QString ticketDigest;  // of the sale's ticket numbers, in byte order
    QString headerDigest;  // of CSNO, TKDscp, the dates, price, amount, customer, contact fields and remark

    bool operator==(const SaleSummary&) const = default;
    // One line of the "TK_SUM" reply, fields joined by tabs, and back.
    QString line() const;
    static std::optional<SaleSummary> fromLine(const QString& line);
};

// Which sales of a store to summarise: an issue date from `from` to `to` (a null date leaves that end open), sale
// numbers after `afterBatch`, at most `limit` of them, in sale-number order.
struct SummaryRange {
    QString storeId;
    QDate from, to;
    QString afterBatch;
    int limit = 500;
};

// How a sale differs between the store's copy and headquarters'.
struct SaleDifference {
    enum Kind { MissingAtHq, ExtraAtHq, Different } kind = Different;
    std::optional<SaleSummary> store, hq;
    QString tkBatch() const { return store ? store->tkBatch : hq->tkBatch; }
};
// The differences of two lists of one store's sales, in sale-number order.
QList<SaleDifference> compareSales(const QList<SaleSummary>& store, const QList<SaleSummary>& hq);
