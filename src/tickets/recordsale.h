#pragma once
#include "tickets/tkhrecord.h"

#include <QtGlobal>
#include <functional>

class AppContext;

// Storing a checked sale: the database part of ExecAddNew.
enum class RecordOutcome { Recorded, NumberingFailed, WriteFailed };
using SaleProgress = std::function<void(qint64 written, qint64 total)>;

// Draws the sale number (bounded re-draws on a duplicate), writes header and ticket rows in one transaction and
// commits. On success the record is the stored row: TKBatch and RNo set, TKAmt = TKPrice x TKCount.
// The header row is written by ADD_TK_H; the ticket rows carry what ADD_TK_I would write, several to a statement.
// NumberingFailed: nothing written, the caller shows "編號作業錯誤!" in a plain message box. WriteFailed: the failure was logged
// and shown (WriteErr) and rolled back.
RecordOutcome recordSale(AppContext& ctx, TKHRecord& record, int seqLens, const SaleProgress& progress = {});
