#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class AppContext;

// A stored sale as ExecDelete reads it before asking: its TK_H columns and how many of its tickets TK_I holds and
// how many of them were used (a use date or a using store).
struct SaleToDelete {
    QString rno, tkBatch, tkType, tkNoB, tkNoE, storeId;
    qint64 tickets = 0;
    qint64 used = 0;
};

// Reads the sale with that RNo and counts its tickets and the used ones; the ticket rows are those of its TKBatch
// and StoreID with the type shown on the screen (`shownType`). Nothing when `rno` is empty (silently), when the sale
// is no longer in TK_H (another workstation deleted it), or when a read failed: then recorded under "ExecDelete" and
// handed out in `why`.
std::optional<SaleToDelete> readSaleToDelete(AppContext& ctx, const QSqlDatabase& db, const QString& rno,
                                             const QString& shownType, Failure* why = nullptr);

// Deletes the sale's ticket rows, writes the application log row "票券售出取消" and deletes its TK_H row, all in one
// write transaction. The sale is read again and locked inside it, so that its ticket rows are those of the sale as it
// stands then (a correction or cancellation at another workstation may have changed it since `asked` was read).
// False: recorded (under "ExecDelete", or "DelByRNo" for a failed header delete), handed out in `why` (empty when the
// sale was gone meanwhile) and rolled back, both tables
// as they were. Headquarters is not told here; with `announcedSeqNo`, a deletion of a sale of this store (as read inside
// the transaction) keeps its "TK_DEL" for headquarters (HQ_OUTBOX) in the same transaction and sets it to the kept row's
// number, else to 0.
bool deleteSale(AppContext& ctx, const QSqlDatabase& db, const SaleToDelete& asked, const QString& shownType,
                qint64* announcedSeqNo = nullptr, Failure* why = nullptr);
