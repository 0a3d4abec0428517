#pragma once
#include "values/ticketno.h"

#include "values/failure.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class AppContext;

// The whole-entry check of a sale before it is stored, without the screen: what to show and
// where the focus goes are handed back for the form to apply.
struct SaleEntry {
    QString type;  // txtTKType
    TicketNo noB, noE;
    QString typedDateS;  // txtTKDateS as it stands, in the installation's calendar style; DataCheck checks it
    bool updateMode = false;
    QString tkHost;  // fvTKHost: "S" or empty is the store's own database
    int seqLens = 5;
    // A sale marked "X" holds no tickets: no other sale's tickets block it (headquarters taking in a store's sale as
    // it stands).
    bool holdsTickets = true;
};

enum class NoticeKind { StatusLine, SureMessage };  // DispElaMsg, or frmSure in message form with an empty title

struct EntryCheck {
    bool ok = false;
    QString message;  // empty when ok
    NoticeKind notice = NoticeKind::StatusLine;
    QString focus;  // object name of the field that gets the focus ("txtTKNoB", ...), empty: focus not moved
    int count = 0;  // written into txtTKCount from step 9 on
    QString csno;   // add mode: the issue batch, for txtCSNo
    // add mode: the range runs past the first or last number of its issue batch; the clerk is
    // asked before such a range is stored.
    bool beyondBatch = false;
    // A statement failed, or the count overflowed: recorded already, for the caller to show.
    Failure failure;
};

// Runs every step of DataCheck in order (the field steps need no database). A database failure is recorded under
// "DataCheck" and gives ok == false with an empty message and the failure in `failure`.
// In add mode the range must also keep its prefix ("起號和迄號的字頭不同"), and it must not be sold yet: a ticket row
// inside it of any type under the same parent type blocks it, unless its sale is marked "X".
EntryCheck DataCheck(AppContext& ctx, const QSqlDatabase& db, const SaleEntry& entry);

// The database steps of DataCheck again, inside the caller's open write transaction on db: the lock of the
// entry's parent type is taken first, so that of two workstations selling the same tickets one passes and the other
// sees the first one's sale. The steps of the typed issue date are the caller's: typedDateS is not read.
EntryCheck saleCheckUnderLock(AppContext& ctx, const QSqlDatabase& db, const SaleEntry& entry);

// Whether a ticket of start..end, of the type's family, is held by a live sale other than the sale `ownBatch` of
// `ownStore`: what a sale marked "X" must ask before it holds its tickets again. Inside the caller's open write
// transaction; the lock of the parent type is taken first, as for a new sale. Nothing: a statement failed (`failure`).
std::optional<bool> soldElsewhere(AppContext& ctx, const QSqlDatabase& db, const QString& type, const TicketNo& start,
                                  const TicketNo& end, const QString& ownBatch, const QString& ownStore, Failure& failure);

// The issue-batch lookup of txtTKNoE's validate handler: the first TK_C row's TKValidDate as text, or nothing.
// When the lookup could not run, `failure` holds why (recorded under "txtTKNoE_Validate").
std::optional<QString> issueBatchValidDate(AppContext& ctx, const QSqlDatabase& db, const TicketNo& start, const TicketNo& end,
                                           Failure& failure);
