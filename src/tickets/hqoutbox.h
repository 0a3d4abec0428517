#pragma once
#include "values/failure.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class AppContext;

// Announcements to headquarters kept in the main database (HQ_OUTBOX) until the service answers
// them "00". A row is written in the transaction of the sale or deletion it announces, so the
// two are stored together or not at all; rows are sent again in SeqNo order, which keeps the
// announcements of one sale in the order they were made.
struct OutboxEntry {
    qint64 seqNo = 0;
    QString command;  // "TK_ADD" or "TK_DEL"
    QString tkBatch;
    QString storeId;
    QString data;  // the request's data, as it is sent
    int attempts = 0;
    QString lastFailure;
    QString fileDate;
};

namespace hqoutbox {

// Adds the announcement inside the caller's open transaction on `db`; `seqNo` receives its number.
bool queue(AppContext& ctx, const QSqlDatabase& db, const QString& command, const QString& tkBatch, const QString& storeId,
           const QString& data, qint64& seqNo, Failure& failure);

// Up to `limit` waiting announcements with a SeqNo above `afterSeqNo`, oldest first.
bool waiting(const QSqlDatabase& db, qint64 afterSeqNo, int limit, QList<OutboxEntry>& entries, Failure& failure);
// The same of the refused announcements (HQ_OUTBOX_REFUSED), which are not sent again by themselves.
bool refused(const QSqlDatabase& db, qint64 afterSeqNo, int limit, QList<OutboxEntry>& entries, Failure& failure);
// The announcement `seqNo`, waiting or refused (`isRefused`), if there is one.
bool find(const QSqlDatabase& db, qint64 seqNo, std::optional<OutboxEntry>& entry, bool& isRefused, Failure& failure);
// Takes an announcement, waiting or refused, out for good, as the office does with one headquarters
// will never accept, and writes the application log row "捨棄總部通知" with it: `discarded` receives
// it, or stays empty when there is no such row.
bool discard(AppContext& ctx, const QSqlDatabase& db, qint64 seqNo, QList<OutboxEntry>& discarded, Failure& failure);
bool waitingCount(const QSqlDatabase& db, qint64& count, Failure& failure);
bool refusedCount(const QSqlDatabase& db, qint64& count, Failure& failure);

// Headquarters refused `row` with a reason that sending again cannot mend: it is kept as refused
// with `why`, and with it the later announcements of the same sale (store and sale number), which
// must not reach headquarters before it.
bool refuse(AppContext& ctx, const QSqlDatabase& db, const OutboxEntry& row, const QString& why, Failure& failure);
// Keeps as refused every waiting announcement of a sale that has a refused one: made after the refusal, it would
// otherwise overtake it.
bool holdBehindRefused(const QSqlDatabase& db, Failure& failure);
// Puts refused announcement `seqNo` back among the waiting ones, with the other refused ones of its sale, under their
// numbers, so they are sent in their order; `retried` receives them (empty: no such refused row).
bool retry(const QSqlDatabase& db, qint64 seqNo, QList<OutboxEntry>& retried, Failure& failure);

// Forgets an announcement headquarters answered "00"; a row already gone (another workstation
// delivered it) is no failure.
bool remove(const QSqlDatabase& db, qint64 seqNo, Failure& failure);
// Counts a failed attempt and keeps why it failed.
bool noteFailure(AppContext& ctx, const QSqlDatabase& db, qint64 seqNo, const QString& why, Failure& failure);

// The lease of the one workstation that sends the waiting announcements: taken (or extended,
// by its holder) for `seconds` when free, expired or already held by `holder`. `nowSecs` is the
// time in seconds since 1970. `taken` tells whether `holder` holds it now.
bool claimLease(const QSqlDatabase& db, const QString& holder, qint64 nowSecs, int seconds, bool& taken, Failure& failure);
// Gives the lease up, when `holder` still holds it.
bool releaseLease(const QSqlDatabase& db, const QString& holder, Failure& failure);

}  // namespace hqoutbox
