#pragma once
#include "tickets/tkhrecord.h"

class AppContext;

// Stores a correction: the database part of ExecUpdate, after DataCheck passed and the record was filled from the
// entry fields. UPD_TK_H in a transaction of its own, then commit. False: the failure was logged and shown (under
// "UPD_TK_H", or "ExecUpdate" for the transaction itself) and nothing changed.
bool updateSale(AppContext& ctx, const TKHRecord& record);
