#include "tickets/salerepair.h"
#include "frame/appcontext.h"
#include "frame/datetext.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "db/writelock.h"
#include "tickets/hqannouncement.h"
#include "tickets/hqoutbox.h"
#include "tickets/ticketrange.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString ofSale(const QString& storeId, const QString& tkBatch)
{
    return QStringLiteral(" Where StoreID = ") + QuotStr(storeId) + QStringLiteral(" and TKBatch = ") + QuotStr(tkBatch);
}

Money moneyOf(const QVariant& value)
{
    return Money::fromNumber(value.toDouble()).value_or(Money());
}

StoredDate dateOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QDate day =
        value.typeId() == QMetaType::QString ? QDate::fromString(value.toString().left(10), Qt::ISODate) : value.toDate();
    return day.isValid() ? StoredDate(day) : StoredDate();
}

bool readSale(const QSqlDatabase& db, const QString& storeId, const QString& tkBatch, TKHRecord& r, Failure& failure)
{
    QSqlRecord row;
    if (!sqlexec::oneRecord(db, QStringLiteral("Select * From TK_H") + ofSale(storeId, tkBatch), row, failure))
        return false;
    const auto text = [&row](const char* column) { return row.value(QString::fromLatin1(column)).toString(); };
    r.RNo = row.value(QStringLiteral("RNo")).toLongLong();
    r.CSNO = text("CSNO");
    r.TKBatch = text("TKBatch");
    r.TKType = text("TKType");
    r.TKDscp = text("TKDscp");
    r.TKNoB = TicketNo(text("TKNoB"));
    r.TKNoE = TicketNo(text("TKNoE"));
    r.TKDateS = dateOf(row.value(QStringLiteral("TKDateS")));
    r.TKValidDate = dateOf(row.value(QStringLiteral("TKValidDate")));
    r.TKCount = row.value(QStringLiteral("TKCount")).toInt();
    r.TKPrice = moneyOf(row.value(QStringLiteral("TKPrice")));
    r.TKAmt = moneyOf(row.value(QStringLiteral("TKAmt")));
    r.TKCust = text("TKCust");
    r.TEL1 = text("TEL1");
    r.TEL2 = text("TEL2");
    r.Mobile = text("Mobile");
    r.ZIP = text("ZIP");
    r.ADDR1 = text("ADDR1");
    r.ADDR2 = text("ADDR2");
    r.StoreID = text("StoreID");
    r.Remark = text("Remark");
    return true;
}

// The sub-ranges of first..last that hold no ticket row of the sale: what its cancellations took back.
bool gapsOf(const QSqlDatabase& db, const TKHRecord& sale, int seqLens, QList<std::pair<TicketNo, TicketNo>>& gaps,
            Failure& failure)
{
    const std::optional<TicketNumbers> numbers = TicketNumbers::of(sale.TKNoB, seqLens);
    const std::optional<qint64> whole = rangeCount(sale.TKNoB, sale.TKNoE, seqLens);
    if (!numbers || !whole || *whole < 1) {
        failure = Failure::of(failurecode::kInvalidCall,
                              QStringLiteral("the sale ") + sale.TKBatch + QStringLiteral(" numbers no tickets: ")
                                  + sale.TKNoB.text() + QLatin1Char('-') + sale.TKNoE.text());
        return false;
    }
    QSqlQuery query;
    if (!sqlexec::run(db,
                      QStringLiteral("Select TKNo From TK_I") + ofSale(sale.StoreID, sale.TKBatch)
                          + QStringLiteral(" and TKType = ") + QuotStr(sale.TKType) + QStringLiteral(" Order By TKNo"),
                      query, failure))
        return false;
    QStringList held;
    while (query.next())
        held << query.value(0).toString();
    held.sort();
    qsizetype next = 0;
    std::optional<TicketNo> gapStart;
    TicketNo previous;
    for (qint64 i = 0; i < *whole; ++i) {
        const TicketNo number = numbers->at(i);
        const bool sold = next < held.size() && held[next] == number.text();
        if (sold)
            ++next;
        if (!sold && !gapStart)
            gapStart = number;
        if (sold && gapStart) {
            gaps.append({*gapStart, previous});
            gapStart.reset();
        }
        previous = number;
    }
    if (gapStart)
        gaps.append({*gapStart, previous});
    return true;
}

bool keep(AppContext& ctx, const QSqlDatabase& db, const QString& command, const TKHRecord& sale, const QString& data,
          Failure& failure)
{
    qint64 seqNo = 0;
    return hqoutbox::queue(ctx, db, command, sale.TKBatch, sale.StoreID, data, seqNo, failure);
}

}  // namespace

bool queueSaleRepair(AppContext& ctx, const QSqlDatabase& db, const QString& storeId, const QString& tkBatch,
                     bool headquartersHoldsIt, int seqLens, Failure& failure)
{
    TransactionGuard tx(db);
    TKHRecord sale;
    QList<std::pair<TicketNo, TicketNo>> gaps;
    if (!tx.begin(failure, true) || !readSale(db, storeId, tkBatch, sale, failure) || !gapsOf(db, sale, seqLens, gaps, failure))
        return false;
    const ShownDates shown{DBDateDisp(ctx, sale.TKDateS.day()), DBDateDisp(ctx, sale.TKValidDate.day())};
    if (headquartersHoldsIt && !keep(ctx, db, QStringLiteral("TK_DEL"), sale, tkDelData(tkBatch, storeId), failure))
        return false;
    // Headquarters writes the ticket rows of a new sale over its whole range.
    TKHRecord whole = sale;
    whole.TKCount = int(rangeCount(sale.TKNoB, sale.TKNoE, seqLens).value_or(0));
    whole.TKAmt = sale.TKPrice.times(whole.TKCount).value_or(Money());
    if (!keep(ctx, db, QStringLiteral("TK_ADD"), sale, tkAddData(whole, shown), failure))
        return false;
    qint64 remaining = whole.TKCount;
    for (const auto& [start, end] : std::as_const(gaps)) {
        remaining -= rangeCount(start, end, seqLens).value_or(0);
        if (!keep(ctx, db, QStringLiteral("TK_CAN"), sale,
                  tkCanData(tkBatch, storeId, start, end, int(remaining), sale.TKPrice.times(remaining).value_or(Money())),
                  failure))
            return false;
    }
    return keep(ctx, db, QStringLiteral("TK_UPD"), sale, tkUpdData(tkBatch, storeId, sale, shown), failure) && tx.commit(failure);
}

bool queueHqDeletion(AppContext& ctx, const QSqlDatabase& db, const QString& storeId, const QString& tkBatch, Failure& failure)
{
    TransactionGuard tx(db);
    TKHRecord key;
    key.TKBatch = tkBatch;
    key.StoreID = storeId;
    return tx.begin(failure, true) && keep(ctx, db, QStringLiteral("TK_DEL"), key, tkDelData(tkBatch, storeId), failure)
        && tx.commit(failure);
}
