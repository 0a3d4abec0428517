#pragma once
#include "tickets/tkhrecord.h"

#include <QtGlobal>
#include <functional>

class AppContext;

// Storing a checked sale: the database part of ExecAddNew.
enum class RecordOutcome { Recorded, NumberingFailed, WriteFailed };
using SaleProgress = std::function<void(qint64 written, qint64 total)>;

// Draws the sale number (bounded re-draws on a duplicate), writes header and ticket rows in one transaction and
// commits; record.TKBatch and record.RNo are set on success. NumberingFailed: nothing written, the caller shows
// "編號作業錯誤!" in a plain message box. WriteFailed: the failure was logged and shown (WriteErr) and rolled back.
RecordOutcome recordSale(AppContext& ctx, TKHRecord& record, int seqLens, const SaleProgress& progress = {});
