#pragma once
#include "frame/failure.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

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
// Takes an announcement out for good, as the office does with one headquarters will never accept:
// `discarded` receives it, or stays empty when no such row waits.
bool discard(const QSqlDatabase& db, qint64 seqNo, QList<OutboxEntry>& discarded, Failure& failure);
bool waitingCount(const QSqlDatabase& db, qint64& count, Failure& failure);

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
