#pragma once
#include "values/failure.h"
#include "tickets/storeannouncement.h"
#include "values/tkhrecord.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <optional>

class AppContext;

// A digest of every column of the sale's TK_H row: what a screen read, to be compared when its
// correction is written. Nothing when the sale is no longer stored. False: the read failed.
bool saleVersion(const QSqlDatabase& db, qint64 rno, std::optional<QByteArray>& version, Failure& failure);

// What a correction came to. Refused: nothing written; `message` is what the clerk is told.
struct CorrectionOutcome {
    enum Kind { Corrected, Refused, Failed } kind = Failed;
    QString message;
    Failure failure;  // Failed: recorded already, for the caller to show
    bool corrected() const { return kind == Corrected; }
};

// Stores a correction: the database part of ExecUpdate, after DataCheck passed and the record was filled from the
// entry fields. In one write transaction the sale's row is read and locked and must still be the one the screen read
// (`seenVersion`): a change or cancellation made meanwhile at another workstation refuses the correction. Taking the
// "X" off the sale asks again, under the lock of the type, that no other live sale holds its tickets; a move to a store
// that has a sale of the same number is refused. Then UPD_TK_H rewrites the row and the sale's ticket rows take its
// store and validity date; then commit.
// The count is a locked key field: the stored count stands, and the record gets it.
// With `announcement`, headquarters is told in the same transaction, by "TK_UPD" under the sale's number and store
// before the correction, when the sale was or becomes this store's; `seqNo` is 0 when nothing was kept. Failed: recorded
// (under "UPD_TK_H", or "ExecUpdate" for the rest) and nothing changed.
CorrectionOutcome updateSale(AppContext& ctx, const QSqlDatabase& db, TKHRecord& record, const QByteArray& seenVersion,
                             KeptAnnouncement* announcement = nullptr);
