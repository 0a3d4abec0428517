#pragma once
#include "db/sqlliterals.h"
#include "kinddb.h"
#include "tickets/recordsale.h"
#include "values/ticketrange.h"

// A main database of a kind (KindDb) with the ways the sale tests issue and record sales on it.
struct SaleDb : KindDb {
    // Issues the sale's range as a batch of its own (CSNO, type, range of the sale) with the type in the code table,
    // unless a batch of the type already overlaps it.
    bool issue(const TKHRecord& sale)
    {
        const auto T = [](const QString& text) { return QuotStr(text); };
        return exec(QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) SELECT 'TKType', %1, %2, '' "
                                   "WHERE NOT EXISTS (SELECT 1 FROM xxCODE WHERE Code = %1)")
                        .arg(T(sale.TKType), T(sale.TKDscp)))
            && exec(QStringLiteral(
                        "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) SELECT %1, %2, %3, %4, '2027-12-31' "
                        "WHERE NOT EXISTS (SELECT 1 FROM TK_C WHERE TKType = %2 AND TKNoB <= %4 AND TKNoE >= %3 "
                        "AND len(TKNoB) = %5)")
                        .arg(T(sale.CSNO), T(sale.TKType), T(sale.TKNoB.text()), T(sale.TKNoE.text()),
                             QString::number(sale.TKNoB.size())));
    }
    // Issues the sale's range and records it through the program's own road.
    RecordOutcome record(TKHRecord& sale, int seqLens, const SaleProgress& progress = {}, EntryCheck* refusal = nullptr)
    {
        if (!issue(sale))
            return RecordOutcome::WriteFailed;
        return recordSale(home.ctx, home.ctx.gConn, sale, QString(), seqLens, refusal, progress);
    }
    // Records a sale of `count` tickets from `first` through the program's own road; the stored record.
    TKHRecord sell(const QString& first, int count, int seqLens, double price = 50,
                   const QString& storeId = QStringLiteral("S001"))
    {
        TKHRecord sale;
        sale.CSNO = QStringLiteral("C'1");
        sale.TKType = QStringLiteral("G500");
        sale.TKDscp = QStringLiteral("禮券500元");
        sale.TKNoB = TicketNo(first);
        sale.TKNoE = ticketNumberAt(sale.TKNoB, seqLens, count - 1);
        sale.TKDateS = StoredDate(QDate(2026, 12, 13));
        sale.TKValidDate = StoredDate(QDate(2027, 12, 13));
        sale.TKCount = count;
        sale.TKPrice = *Money::fromNumber(price);
        sale.StoreID = storeId;
        if (record(sale, seqLens) != RecordOutcome::Recorded)
            qWarning("sale %s not recorded", qPrintable(first));
        return sale;
    }
};

// Opens `db` of the kind `kind`; a PostgreSQL row skips when no test server is configured.
#define QX_OPEN_SALE_DB(db, kindText) QX_OPEN_KIND_DB(SaleDb, db, kindText)
