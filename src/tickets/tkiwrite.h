#pragma once
#include "tickets/recordcolumns.h"
#include "values/failure.h"
#include "tickets/tkirecord.h"

#include <QSqlDatabase>
#include <QStringList>
#include <span>

class AppContext;
struct Dialect;

// Inserts one TK_I row on `conn` and reads its new key into record.RNo (0 when the database
// gives none). A failure is recorded under "ADD_TK_I", handed out in `why` and gives false.
bool ADD_TK_I(AppContext& ctx, TKIRecord& record, const QSqlDatabase& conn, Failure* why = nullptr);

// The two halves of ADD_TK_I's statement, for writers of many rows: the head up to VALUES, and
// one row's parenthesised values ("( ... ) "). Head + one row is ADD_TK_I's statement.
QString tkiInsertHead();
// The columns that statement writes, by name, in its order.
QStringList tkiColumns();
QString tkiValues(const Dialect& dialect, const TKIRecord& record);
// The columns of ADD_TK_I's and UPD_TK_I's statements, each with the literal it writes.
std::span<const RecordColumn<TKIRecord>> tkiRecordColumns();

// Rewrites the TK_I row of record.RNo with the record's columns on `conn`, as UPD_TK_H does for a sale. A failure is
// recorded under "UPD_TK_I", handed out in `why` and gives false.
bool UPD_TK_I(AppContext& ctx, const TKIRecord& record, const QSqlDatabase& conn, Failure* why = nullptr);
