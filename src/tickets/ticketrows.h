#pragma once
#include "frame/failure.h"
#include "tickets/recordsale.h"
#include "tickets/tkirecord.h"

#include <QSqlDatabase>

class AppContext;
class TicketNumbers;

// Rows of ADD_TK_I's statement sent together. A statement of this many rows stays well below
// a megabyte of text, so the memory a sale takes does not grow with its size.
inline constexpr int kTicketRowsPerStatement = 500;

// How the rows travel: the fastest road the connection offers (COPY on PostgreSQL, multi-row
// statements elsewhere), or multi-row statements everywhere.
enum class RowRoad { Fastest, Statements };

// Writes `count` ticket rows on `conn`: the values of `item` (as ADD_TK_I writes them) with the
// ticket numbers numbers.at(0) up to numbers.at(count - 1). The keys of these rows are not read.
// `progress` hears how many rows went through after every piece. Runs inside the caller's
// transaction; after a failure the caller rolls back.
bool writeTicketRows(AppContext& ctx, const QSqlDatabase& conn, TKIRecord item, const TicketNumbers& numbers, qint64 count,
                     const SaleProgress& progress, Failure& failure, RowRoad road = RowRoad::Fastest);
