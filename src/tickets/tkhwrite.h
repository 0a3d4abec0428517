#pragma once
#include "tickets/recordcolumns.h"
#include "values/failure.h"
#include "values/tkhrecord.h"

#include <QSqlDatabase>
#include <span>

class AppContext;

// Inserts one TK_H row on `conn` and reads its new key into record.RNo (0 when the database
// gives none). A failure is recorded under "ADD_TK_H", handed out in `why` and gives false.
bool ADD_TK_H(AppContext& ctx, TKHRecord& record, const QSqlDatabase& conn, Failure* why = nullptr);

// Rewrites the TK_H row of record.RNo with the record's columns on `conn`: FileDate stays, UpdDate becomes the server's
// time; the sale's TK_I rows are not touched. A failure, and a record number that names no row, is recorded under
// "UPD_TK_H", handed out in `why` and gives false.
bool UPD_TK_H(AppContext& ctx, const TKHRecord& record, const QSqlDatabase& conn, Failure* why = nullptr);

// The columns ADD_TK_H and UPD_TK_H write, in their order, each with the literal it writes.
std::span<const RecordColumn<TKHRecord>> tkhRecordColumns();
