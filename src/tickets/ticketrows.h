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

// Writes `count` ticket rows on `conn`: the values of `item` (as ADD_TK_I writes them) with the
// ticket numbers numbers.at(0) up to numbers.at(count - 1), several rows to a statement. The
// keys of these rows are not read. `progress` hears of every statement that went through.
// Runs inside the caller's transaction; a failed statement leaves the rest unwritten.
bool writeTicketRows(AppContext& ctx, const QSqlDatabase& conn, TKIRecord item, const TicketNumbers& numbers, qint64 count,
                     const SaleProgress& progress, Failure& failure, int rowsPerStatement = kTicketRowsPerStatement);
