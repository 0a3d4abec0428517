#pragma once
#include "values/failure.h"
#include "tickets/recordsale.h"
#include "tickets/tkirecord.h"

#include <QSqlDatabase>

class AppContext;
class TicketNumbers;

// How the rows of a sale travel. The first row is always ADD_TK_I's own statement; the others
//   Fastest:    PostgreSQL's COPY where the connection offers it, else CopiedRows;
//   CopiedRows: statements that copy the first row, each naming only the ticket numbers of
//               kCopiedRowsPerStatement rows;
//   ValueRows:  ADD_TK_I's values, kValueRowsPerStatement rows to a statement.
// Copies need the first row's key; where the database gives none, ValueRows is taken.
// A statement of either kind stays well below a megabyte of text, so the memory a sale takes
// does not grow with its size.
enum class RowRoad { Fastest, CopiedRows, ValueRows };
inline constexpr int kCopiedRowsPerStatement = 5000;
inline constexpr int kValueRowsPerStatement = 500;

// The ticket row of a sale as recording writes it, before its number is set: the sale's batch, type, price, store
// and dates; use date, check number, marks and stores empty.
TKIRecord ticketRowOf(const TKHRecord& sale);

// Writes `count` ticket rows on `conn`: the values of `item` (as ADD_TK_I writes them) with the
// ticket numbers numbers.at(0) up to numbers.at(count - 1). `progress` hears how many rows went
// through after every piece. Runs inside the caller's transaction; after a failure the caller
// rolls back.
bool writeTicketRows(AppContext& ctx, const QSqlDatabase& conn, TKIRecord item, const TicketNumbers& numbers, qint64 count,
                     const SaleProgress& progress, Failure& failure, RowRoad road = RowRoad::Fastest);

// The ticket rows of the sale `tkBatch` of `storeId` and type `type` follow a correction of the sale: its store and
// validity date (`validDate`, an SQL date literal or NULL). Inside the caller's transaction; both a store and
// headquarters keep their ticket rows so, or a later deletion of the sale would miss them.
bool followSale(const QSqlDatabase& db, const QString& nowSql, const QString& tkBatch, const QString& storeId,
                const QString& type, const QString& newStoreId, const QString& validDate, Failure& failure);
