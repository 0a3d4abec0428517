#pragma once
#include <QSqlDatabase>
#include "tickets/tkhrecord.h"

class AppContext;

// Stores a correction: the database part of ExecUpdate, after DataCheck passed and the record was filled from the
// entry fields. In one write transaction the sale's row is read and locked, UPD_TK_H rewrites it, and the sale's
// ticket rows take its store and validity date; then commit.
// The count is a locked key field: the stored count stands (a cancellation may have changed it meanwhile), and the
// record gets it. False: the failure was logged and shown (under "UPD_TK_H", or "ExecUpdate" for the rest, a sale
// no longer stored among them) and nothing changed.
bool updateSale(AppContext& ctx, const QSqlDatabase& db, TKHRecord& record);
