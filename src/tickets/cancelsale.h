#pragma once
#include <QString>

class AppContext;

// The sale the cancel dialog works on, as the browse list row hands it over (texts as shown there).
struct SaleToCancel {
    QString rno, csno, tkBatch, tkNoB, tkNoE, tkPrice;
};

// Whether a typed range may be cancelled.
struct CancelCheck {
    enum Outcome { Accepted, Refused, Failed } outcome = Refused;
    QString message;     // Refused: the refusal for the dialog's status line
    QString start, end;  // the trimmed range; end = start when the end was left empty
    qint64 count = 0;    // tickets in the range
};

// Checks the range typed into the cancel fields against the sale and its ticket rows: the text checks first, with no
// database access, then the sold and the used tickets of the range. The count comes from the tails of `seqLens`
// characters. Failed: a count statement failed; logged and shown under "fmCancelSales_cmdExecCancel_Click".
CancelCheck checkCancel(AppContext& ctx, const SaleToCancel& sale, const QString& startText, const QString& endText, int seqLens);

// Returns an accepted range to the unsold state in one transaction: deletes its ticket rows, recounts what remains of
// the whole sale, writes the sale's count and amount (remaining x price), and the application log row "票券取消售出".
// False: logged and shown under "fmCancelSales_cmdExecCancel_Click", rolled back, nothing changed.
bool cancelTickets(AppContext& ctx, const SaleToCancel& sale, const CancelCheck& range);
