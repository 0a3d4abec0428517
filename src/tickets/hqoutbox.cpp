#include "tickets/hqoutbox.h"
#include "frame/appcontext.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "db/writelock.h"
#include "tickets/newkey.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// Kept of a failure's text: the column's width.
constexpr qsizetype kFailureChars = 1000;

const QString kLeaseKey = QStringLiteral("HQ_OUTBOX_RUN");

// The columns of an OutboxEntry, in the order readEntries takes them.
const QString kEntryColumns = QStringLiteral("SeqNo, Command, TKBatch, StoreID, CmdData, Attempts, LastFailure, FileDate");

void readEntries(QSqlQuery& query, QList<OutboxEntry>& entries)
{
    while (query.next()) {
        OutboxEntry e;
        e.seqNo = query.value(0).toLongLong();
        e.command = query.value(1).toString();
        e.tkBatch = query.value(2).toString();
        e.storeId = query.value(3).toString();
        e.data = query.value(4).toString();
        e.attempts = query.value(5).toInt();
        e.lastFailure = query.value(6).toString();
        // PostgreSQL gives a timestamp, SQLite the text it keeps: both are shown alike.
        const QVariant fileDate = query.value(7);
        e.fileDate = fileDate.typeId() == QMetaType::QDateTime
            ? fileDate.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            : fileDate.toString();
        entries.append(e);
    }
}

}  // namespace

namespace hqoutbox {

bool queue(AppContext& ctx, const QSqlDatabase& db, const QString& command, const QString& tkBatch, const QString& storeId,
           const QString& data, qint64& seqNo, Failure& failure)
{
    const QString sql = QStringLiteral("INSERT INTO HQ_OUTBOX (Command, TKBatch, StoreID, CmdData, Attempts, FileDate) VALUES (")
        + QuotStr(command) + QStringLiteral(", ") + QuotStr(tkBatch) + QStringLiteral(", ") + QuotStr(storeId)
        + QStringLiteral(", ") + QuotStr(data) + QStringLiteral(", 0, ") + ctx.dialect.nowSql + QStringLiteral(")");
    return insertWithKey(ctx, db, sql, seqNo, failure);
}

bool waiting(const QSqlDatabase& db, qint64 afterSeqNo, int limit, QList<OutboxEntry>& entries, Failure& failure)
{
    entries.clear();
    QSqlQuery query;
    if (!sqlexec::run(db,
                      QStringLiteral("SELECT ") + kEntryColumns + QStringLiteral(" FROM HQ_OUTBOX WHERE SeqNo > ")
                          + QString::number(afterSeqNo) + QStringLiteral(" ORDER BY SeqNo LIMIT ") + QString::number(limit),
                      query, failure))
        return false;
    readEntries(query, entries);
    return true;
}

bool discard(const QSqlDatabase& db, qint64 seqNo, QList<OutboxEntry>& discarded, Failure& failure)
{
    discarded.clear();
    const QString where = QStringLiteral(" FROM HQ_OUTBOX WHERE SeqNo = ") + QString::number(seqNo);
    TransactionGuard tx(db);
    QSqlQuery query;
    if (!tx.begin(failure, true) || !sqlexec::run(db, QStringLiteral("SELECT ") + kEntryColumns + where, query, failure))
        return false;
    readEntries(query, discarded);
    query.finish();
    return sqlexec::exec(db, QStringLiteral("DELETE") + where, failure) && tx.commit(failure);
}

bool waitingCount(const QSqlDatabase& db, qint64& count, Failure& failure)
{
    QSqlQuery query;
    if (!sqlexec::run(db, QStringLiteral("SELECT count(*) FROM HQ_OUTBOX"), query, failure))
        return false;
    count = query.next() ? query.value(0).toLongLong() : 0;
    return true;
}

bool remove(const QSqlDatabase& db, qint64 seqNo, Failure& failure)
{
    TransactionGuard tx(db);
    return tx.begin(failure, true)
        && sqlexec::exec(db, QStringLiteral("DELETE FROM HQ_OUTBOX WHERE SeqNo = ") + QString::number(seqNo), failure)
        && tx.commit(failure);
}

bool noteFailure(AppContext& ctx, const QSqlDatabase& db, qint64 seqNo, const QString& why, Failure& failure)
{
    TransactionGuard tx(db);
    return tx.begin(failure, true)
        && sqlexec::exec(db,
                         QStringLiteral("UPDATE HQ_OUTBOX SET Attempts = Attempts + 1, LastFailure = ")
                             + QuotStr(why.left(kFailureChars)) + QStringLiteral(", UpdDate = ") + ctx.dialect.nowSql
                             + QStringLiteral(" WHERE SeqNo = ") + QString::number(seqNo),
                         failure)
        && tx.commit(failure);
}

bool claimLease(const QSqlDatabase& db, const QString& holder, qint64 nowSecs, int seconds, bool& taken, Failure& failure)
{
    taken = false;
    TransactionGuard tx(db);
    // The lease is read and taken under the write lock, so two workstations never both find it free.
    if (!tx.begin(failure, true) || !lockKey(db, kLeaseKey, failure))
        return false;
    QSqlQuery query;
    if (!sqlexec::run(db, QStringLiteral("SELECT Holder, Expires FROM HQ_OUTBOX_RUN WHERE RunID = 1") + rowLockClause(db), query,
                      failure))
        return false;
    const bool exists = query.next();
    if (exists && query.value(0).toString() != holder && query.value(1).toLongLong() > nowSecs)
        return tx.commit(failure);
    const QString until = QString::number(nowSecs + seconds);
    const QString sql = exists ? QStringLiteral("UPDATE HQ_OUTBOX_RUN SET Holder = ") + QuotStr(holder)
            + QStringLiteral(", Expires = ") + until + QStringLiteral(" WHERE RunID = 1")
                               : QStringLiteral("INSERT INTO HQ_OUTBOX_RUN (RunID, Holder, Expires) VALUES (1, ")
            + QuotStr(holder) + QStringLiteral(", ") + until + QStringLiteral(")");
    if (!sqlexec::exec(db, sql, failure) || !tx.commit(failure))
        return false;
    taken = true;
    return true;
}

bool releaseLease(const QSqlDatabase& db, const QString& holder, Failure& failure)
{
    TransactionGuard tx(db);
    return tx.begin(failure, true)
        && sqlexec::exec(db,
                         QStringLiteral("UPDATE HQ_OUTBOX_RUN SET Holder = NULL, Expires = 0 WHERE RunID = 1 AND Holder = ")
                             + QuotStr(holder),
                         failure)
        && tx.commit(failure);
}

}  // namespace hqoutbox
