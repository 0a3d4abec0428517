#pragma once
#include "benchtargets.h"
#include "db/sqlliterals.h"
#include "values/ticketrange.h"
#include "values/tkhrecord.h"

#include <QString>

// The sale the sales benchmarks record, delete and cancel: one type, seven-digit tails from
// A0000001, 500 a ticket.
inline constexpr int kSeqLens = 7;
inline const TicketNo kFirst(QStringLiteral("A0000001"));
inline const QString kType = QStringLiteral("G500");

inline TKHRecord saleOf(int tickets)
{
    TKHRecord sale;
    sale.CSNO = QStringLiteral("C1");
    sale.TKType = kType;
    sale.TKDscp = QStringLiteral("禮券500元");
    sale.TKNoB = kFirst;
    sale.TKNoE = ticketNumberAt(kFirst, kSeqLens, tickets - 1);
    sale.TKDateS = StoredDate(QDate(2026, 12, 13));
    sale.TKValidDate = StoredDate(QDate(2027, 12, 13));
    sale.TKCount = tickets;
    sale.TKPrice = *Money::fromNumber(500);
    sale.TKCust = QStringLiteral("台北商行");
    sale.StoreID = QStringLiteral("S001");
    return sale;
}

// The code entry of `type`, a parent type of its own, and one issue batch of it holding every number from kFirst on:
// without them the entry check refuses a sale.
inline bool issueType(AppContext& ctx, const QString& type = kType)
{
    return benchExec(ctx,
                     QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('TKType', %1, '禮券', '')")
                         .arg(QuotStr(type)))
        && benchExec(ctx,
                     QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C1', %1, %2, %3, "
                                    "'2027-12-31')")
                         .arg(QuotStr(type), QuotStr(kFirst.text()), QuotStr(ticketNumberAt(kFirst, kSeqLens, 9999998).text())));
}
