#pragma once
#include "values/failure.h"
#include "values/tkhrecord.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The statements of headquarters' copy of the stores' sales, where a sale is known by its store
// and sale number. Each runs inside the caller's write transaction.

// Takes the lock of one sale of one store: a sale sent twice at once is stored once.
bool lockHqSale(const QSqlDatabase& db, const QString& tkBatch, const QString& storeId, Failure& failure);

// The sale headquarters holds under that store and number, if any: its key, type, range and remark.
struct HeldSale {
    qint64 rno = 0;
    QString type;
    TicketNo first, last;
    QString remark;
};
bool heldHqSale(const QSqlDatabase& db, const QString& tkBatch, const QString& storeId, std::optional<HeldSale>& held,
                Failure& failure);

// The store and sale number of the first ticket of `sale`'s range and type that is held already;
// nothing when none of this very type is, or the statement failed.
struct TicketHolder {
    QString storeId, tkBatch;
};
std::optional<TicketHolder> firstTicketHolder(const QSqlDatabase& db, const TKHRecord& sale);

// Deletes the sale of that store and number, its ticket rows of each of its types first, the
// sale's rows locked. `tickets`: the ticket rows deleted, nothing when no such sale is held.
bool deleteHqSaleRows(const QSqlDatabase& db, const QString& tkBatch, const QString& storeId, std::optional<qint64>& tickets,
                      Failure& failure);

// Cancels start..end of the held sale: its ticket rows in the range are deleted (`deleted` counts
// them) and the sale's count and amount become those given.
bool cancelHqTickets(const QSqlDatabase& db, const QString& nowSql, const HeldSale& held, const QString& tkBatch,
                     const QString& storeId, const TicketNo& start, const TicketNo& end, int count, const QString& amount,
                     long& deleted, Failure& failure);
