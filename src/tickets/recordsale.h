#pragma once
#include "tickets/entrycheck.h"
#include "tickets/storeannouncement.h"
#include "values/tkhrecord.h"

#include <QtGlobal>
#include <functional>

class AppContext;

// Storing a sale: the database part of ExecAddNew.
enum class RecordOutcome { Recorded, Refused, NumberingFailed, WriteFailed };
using SaleProgress = std::function<void(qint64 written, qint64 total)>;

// Draws the sale number (bounded re-draws on a duplicate), then checks and writes the sale as one unit: in one write
// transaction the database steps of DataCheck run again under the lock of the type (saleCheckUnderLock), the header
// and ticket rows are written and committed. Two workstations recording the same tickets at one moment are thus
// served one after the other: the second is refused as if its clerk had pressed F2 later.
// `tkHost` and `seqLens` are the form's fvTKHost and fvSeqLens. On success the record is the stored row: CSNO, TKCount,
// TKBatch and RNo set, TKAmt = TKPrice x TKCount.
// The header row is written by ADD_TK_H; the ticket rows carry what ADD_TK_I would write, several to a statement.
// Refused: nothing written; `refusal` holds what DataCheck would have shown. NumberingFailed: the series gave no
// number, nothing written, the caller shows "編號作業錯誤!" in a plain message box (a database failure of a cause the
// clerk can act on, read-only, busy, disk full or connection lost, is a WriteFailed, so its advice is shown). WriteFailed: rolled
// back; the failure was recorded and `refusal->failure` holds it for the caller to show.
// With `announcement`, the sale's "TK_ADD" is kept for headquarters in the same transaction.
RecordOutcome recordSale(AppContext& ctx, const QSqlDatabase& db, TKHRecord& record, const QString& tkHost, int seqLens,
                         EntryCheck* refusal = nullptr, const SaleProgress& progress = {},
                         KeptAnnouncement* announcement = nullptr);
