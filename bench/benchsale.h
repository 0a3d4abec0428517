#pragma once
#include "benchtargets.h"
#include "tickets/ticketrange.h"
#include "tickets/tkhrecord.h"

#include <QString>

// The sale the sales benchmarks record, delete and cancel: one type, seven-digit tails from
// A0000001, 500 a ticket.
inline constexpr int kSeqLens = 7;
inline const QString kFirst = QStringLiteral("A0000001");
inline const QString kType = QStringLiteral("G500");

inline TKHRecord saleOf(int tickets)
{
    TKHRecord sale;
    sale.CSNO = QStringLiteral("C1");
    sale.TKType = kType;
    sale.TKDscp = QStringLiteral("禮券500元");
    sale.TKNoB = kFirst;
    sale.TKNoE = ticketNumberAt(kFirst, kSeqLens, tickets - 1);
    sale.TKDateS = QStringLiteral("2026/12/13");
    sale.TKValidDate = QStringLiteral("2027/12/13");
    sale.TKCount = tickets;
    sale.TKPrice = 500;
    sale.TKCust = QStringLiteral("台北商行");
    sale.StoreID = QStringLiteral("S001");
    return sale;
}

// The type in the code table and one issue batch that holds every sale of the benchmarks, as a
// store's database has them: a sale is checked against both while it is recorded.
inline bool issueBenchBatch(AppContext& ctx)
{
    return benchExec(ctx, QStringLiteral("DELETE FROM TK_C")) && benchExec(ctx, QStringLiteral("DELETE FROM xxCODE"))
        && benchExec(ctx,
                     QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('TKType', '") + kType
                         + QStringLiteral("', '禮券500元', '')"))
        && benchExec(ctx,
                     QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C1', '") + kType
                         + QStringLiteral("', 'A0000001', 'A9999999', '2027-12-31')"));
}
