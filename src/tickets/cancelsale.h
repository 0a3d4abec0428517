#pragma once
#include "values/failure.h"
#include "values/ticketno.h"

#include <QSqlDatabase>
#include <QString>

class AppContext;

// The sale the cancel dialog works on, as the browse list row hands it over (the record number and
// price as the texts shown there: one that is no number fails the cancellation, see cancelTickets).
struct SaleToCancel {
    QString rno, csno, tkBatch;
    TicketNo tkNoB, tkNoE;
    QString tkPrice;
    QString tkDscp{};  // the ticket name the dialog shows; the cancellation does not read it
};

// Whether a typed range may be cancelled.
struct CancelCheck {
    enum Outcome { Accepted, Refused, Failed } outcome = Refused;
    QString message;      // Refused: the refusal for the dialog's status line
    TicketNo start, end;  // the range typed; end = start when the end was left empty
    qint64 count = 0;     // tickets in the range
    Failure failure;      // Failed: recorded already, for the caller to show
};

// Checks the range typed into the cancel fields against the sale and its ticket rows: the text checks first, with no
// database access, then the sold and the used tickets of the range. The count comes from the tails of `seqLens`
// characters. A ticket counts as used by its use date or its using store. Failed: a count statement failed; recorded
// under "fmCancelSales_cmdExecCancel_Click" and handed out in `failure`.
CancelCheck checkCancel(AppContext& ctx, const QSqlDatabase& db, const SaleToCancel& sale, const QString& startText,
                        const QString& endText, int seqLens);

// Returns an accepted range to the unsold state in one write transaction: the sale's row is locked, the sold and the
// used tickets of the range are counted again (a ticket may have been used while the clerk read the question), only
// unused tickets are deleted and their number must be the count asked for; then what remains of the whole sale is
// recounted, the sale's count and amount (remaining x price) written, and the application log row "票券取消售出".
// Accepted: done. Refused: nothing changed, `message` says why, as checkCancel would. Failed: recorded under
// "fmCancelSales_cmdExecCancel_Click" and handed out in `failure`, rolled back, nothing changed.
// With `announcedSeqNo`, a cancellation of a sale of this store keeps its "TK_CAN" for headquarters (HQ_OUTBOX) in the
// same transaction and sets it to the kept row's number, else to 0.
CancelCheck cancelTickets(AppContext& ctx, const QSqlDatabase& db, const SaleToCancel& sale, const CancelCheck& range,
                          qint64* announcedSeqNo = nullptr);
