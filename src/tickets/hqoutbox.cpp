/*
 * Keeps announcements for headquarters in three tables: HQ_OUTBOX holds those waiting to be sent,
 * HQ_OUTBOX_REFUSED those headquarters refused together with later ones of the same sale held
 * behind them, and HQ_OUTBOX_RUN one lease row that claimLease and releaseLease hand between
 * workstations. queue adds a row inside the caller's transaction, and the listing, find and count
 * functions only read. Every other function opens its own write transaction. Rows keep their SeqNo
 * when they move between the two outbox tables, and a sale's rows move as one group, so a sale's
 * announcements stay in order.
 */
#include "tickets/hqoutbox.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "db/aplog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "values/tabledefinitions.h"
#include "db/writelock.h"
#include "tickets/newkey.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// Why an announcement waits among the refused ones although headquarters never saw it.
const QString kBehindRefused = QStringLiteral("同一筆銷售先前的通知被總部拒收,隨之保留");

// Kept of a failure's text: the column's width.
const qsizetype kFailureChars = tabledefinitions::textLength(u"HQ_OUTBOX", u"LastFailure");

// The name of the write lock claimLease takes before reading the lease row.
const QString kLeaseKey = QStringLiteral("HQ_OUTBOX_RUN");
const QString kWaiting = QStringLiteral("HQ_OUTBOX");
const QString kRefused = QStringLiteral("HQ_OUTBOX_REFUSED");
// The columns of both tables, which hold the same.
const QString kAllColumns = tabledefinitions::columnNames(u"HQ_OUTBOX").join(QStringLiteral(", "));

// The columns of an OutboxEntry, in the order readEntries takes them.
const QString kEntryColumns = QStringLiteral("SeqNo, Command, TKBatch, StoreID, CmdData, Attempts, LastFailure, FileDate");

// Columns are read by position, so the query must select kEntryColumns in that order. Rows are
// appended, not replaced: discard gathers the rows of both tables into one list this way.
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
        // A timestamp becomes "yyyy-MM-dd HH:mm:ss" text; any other value is taken as text as it
        // stands.
        e.fileDate = fileDate.typeId() == QMetaType::QDateTime
            ? fileDate.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            : fileDate.toString();
        entries.append(e);
    }
}

// Moves the rows `where` selects from one table to the other, keeping their SeqNo, inside the caller's transaction.
bool moveRows(const QSqlDatabase& db, const QString& from, const QString& to, const QString& where, Failure& failure,
              long* moved = nullptr)
{
    // The copy lists SeqNo among kAllColumns, so a moved row keeps its number. The delete then
    // takes from the source every row whose SeqNo is now in the target. Conditions passed in may
    // use the alias "o" for the source table; `moved` counts the rows inserted.
    return sqlexec::exec(db,
                         QStringLiteral("INSERT INTO ") + to + QStringLiteral(" (") + kAllColumns + QStringLiteral(") SELECT ")
                             + kAllColumns + QStringLiteral(" FROM ") + from + QStringLiteral(" o WHERE ") + where,
                         failure, moved)
        && sqlexec::exec(db,
                         QStringLiteral("DELETE FROM ") + from + QStringLiteral(" WHERE SeqNo IN (SELECT SeqNo FROM ") + to
                             + QStringLiteral(")"),
                         failure);
}

// Refusing, holding back and retrying all move rows by this clause, so a sale's announcements
// travel as one group.
QString ofSale(const OutboxEntry& row)
{
    return QStringLiteral("StoreID = ") + QuotStr(row.storeId) + QStringLiteral(" AND TKBatch = ") + QuotStr(row.tkBatch);
}

bool listRows(const QSqlDatabase& db, const QString& table, qint64 afterSeqNo, int limit, QList<OutboxEntry>& entries,
              Failure& failure)
{
    entries.clear();
    QSqlQuery query;
    // Pages through the table: afterSeqNo 40 with limit 50 gives up to 50 rows numbered above 40,
    // ascending, and the last SeqNo seen is the next call's afterSeqNo.
    if (!sqlexec::run(db,
                      QStringLiteral("SELECT ") + kEntryColumns + QStringLiteral(" FROM ") + table
                          + QStringLiteral(" WHERE SeqNo > ") + QString::number(afterSeqNo)
                          + QStringLiteral(" ORDER BY SeqNo LIMIT ") + QString::number(limit),
                      query, failure))
        return false;
    readEntries(query, entries);
    return true;
}

bool countRows(const QSqlDatabase& db, const QString& table, qint64& count, Failure& failure)
{
    QSqlQuery query;
    if (!sqlexec::run(db, QStringLiteral("SELECT count(*) FROM ") + table, query, failure))
        return false;
    // A query that yields no row counts as 0.
    count = query.next() ? query.value(0).toLongLong() : 0;
    return true;
}

}  // namespace

namespace hqoutbox {

bool queue(AppContext& ctx, const QSqlDatabase& db, const QString& command, const QString& tkBatch, const QString& storeId,
           const QString& data, qint64& seqNo, Failure& failure)
{
    // Attempts starts at 0 and FileDate is the database's own clock; insertWithKey hands the new
    // SeqNo back in seqNo. The row joins whatever transaction the caller has open, so it stays
    // only if the caller's work commits.
    const QString sql = QStringLiteral("INSERT INTO HQ_OUTBOX (Command, TKBatch, StoreID, CmdData, Attempts, FileDate) VALUES (")
        + QuotStr(command) + QStringLiteral(", ") + QuotStr(tkBatch) + QStringLiteral(", ") + QuotStr(storeId)
        + QStringLiteral(", ") + QuotStr(data) + QStringLiteral(", 0, ") + dialectOf(db).nowSql + QStringLiteral(")");
    return insertWithKey(ctx, db, sql, seqNo, failure);
}

bool waiting(const QSqlDatabase& db, qint64 afterSeqNo, int limit, QList<OutboxEntry>& entries, Failure& failure)
{
    return listRows(db, kWaiting, afterSeqNo, limit, entries, failure);
}

bool refused(const QSqlDatabase& db, qint64 afterSeqNo, int limit, QList<OutboxEntry>& entries, Failure& failure)
{
    return listRows(db, kRefused, afterSeqNo, limit, entries, failure);
}

bool find(const QSqlDatabase& db, qint64 seqNo, std::optional<OutboxEntry>& entry, bool& isRefused, Failure& failure)
{
    entry.reset();
    for (const QString& table : {kWaiting, kRefused}) {
        QList<OutboxEntry> rows;
        // Lists the first row above seqNo - 1 and takes it only when its number is exactly seqNo:
        // for 42, a table whose next row is 43 does not match. The waiting table is searched
        // first.
        if (!listRows(db, table, seqNo - 1, 1, rows, failure))
            return false;
        if (!rows.isEmpty() && rows.first().seqNo == seqNo) {
            entry = rows.first();
            isRefused = table == kRefused;
            return true;
        }
    }
    // Found in neither table: true with entry empty, and isRefused left as it was.
    return true;
}

bool discard(AppContext& ctx, const QSqlDatabase& db, qint64 seqNo, QList<OutboxEntry>& discarded, Failure& failure)
{
    discarded.clear();
    TransactionGuard tx(db);
    if (!tx.begin(failure, true))
        return false;
    // A discard may take a waiting or a refused announcement, so both tables are searched. Each
    // row is read before its delete so the log can name it, and the read is finished before the
    // delete runs.
    for (const QString& table : {kWaiting, kRefused}) {
        const QString where = QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE SeqNo = ") + QString::number(seqNo);
        QSqlQuery query;
        if (!sqlexec::run(db, QStringLiteral("SELECT ") + kEntryColumns + where, query, failure))
            return false;
        readEntries(query, discarded);
        query.finish();
        if (!sqlexec::exec(db, QStringLiteral("DELETE") + where, failure))
            return false;
    }
    // Who took which announcement out stays in the application log, written with it.
    for (const OutboxEntry& row : std::as_const(discarded))
        if (!writeAPLogOn(
                ctx, db, ctx.exeName, QStringLiteral("捨棄總部通知"),
                QStringLiteral("序號:%1 指令:%2 批次號:%3 店別:%4").arg(row.seqNo).arg(row.command, row.tkBatch, row.storeId),
                row.lastFailure)) {
            // A log row that cannot be written fails the discard before the commit, so no
            // announcement is taken out without its log row.
            failure =
                Failure::of(failurecode::kProvider, QStringLiteral("the application log row of the discard was not written"),
                            FailureCause::Database);
            return false;
        }
    // A SeqNo in neither table still commits and returns true with `discarded` empty.
    return tx.commit(failure);
}

bool waitingCount(const QSqlDatabase& db, qint64& count, Failure& failure)
{
    return countRows(db, kWaiting, count, failure);
}

bool refusedCount(const QSqlDatabase& db, qint64& count, Failure& failure)
{
    return countRows(db, kRefused, count, failure);
}

bool refuse(AppContext& ctx, const QSqlDatabase& db, const OutboxEntry& row, const QString& why, Failure& failure)
{
    TransactionGuard tx(db);
    // The refused row gets one more attempt and the reason cut to the column's width; later rows
    // of the same sale are marked as held behind it; then the row and those later ones move to the
    // refused table. With waiting rows 40, 42 and 45 of one sale, refusing 42 moves 42 and 45 and
    // leaves 40 waiting.
    return tx.begin(failure, true)
        && sqlexec::exec(db,
                         QStringLiteral("UPDATE HQ_OUTBOX SET Attempts = Attempts + 1, LastFailure = ")
                             + QuotStr(why.left(kFailureChars)) + QStringLiteral(", UpdDate = ") + dialectOf(db).nowSql
                             + QStringLiteral(" WHERE SeqNo = ") + QString::number(row.seqNo),
                         failure)
        && sqlexec::exec(db,
                         QStringLiteral("UPDATE HQ_OUTBOX SET LastFailure = ") + QuotStr(kBehindRefused)
                             + QStringLiteral(" WHERE SeqNo > ") + QString::number(row.seqNo) + QStringLiteral(" AND ")
                             + ofSale(row),
                         failure)
        && moveRows(db, kWaiting, kRefused,
                    QStringLiteral("SeqNo >= ") + QString::number(row.seqNo) + QStringLiteral(" AND ") + ofSale(row), failure)
        && tx.commit(failure);
}

// Any waiting row of a sale that already has a refused row is marked and moved, so no later
// announcement of that sale goes out ahead of the refused one. The update names the table in full;
// the move's condition uses the alias "o" that moveRows gives the source.
bool holdBehindRefused(const QSqlDatabase& db, Failure& failure)
{
    TransactionGuard tx(db);
    const QString behind = QStringLiteral("EXISTS (SELECT 1 FROM HQ_OUTBOX_REFUSED r WHERE r.StoreID = o.StoreID AND "
                                          "r.TKBatch = o.TKBatch)");
    return tx.begin(failure, true)
        && sqlexec::exec(db,
                         QStringLiteral("UPDATE HQ_OUTBOX SET LastFailure = ") + QuotStr(kBehindRefused)
                             + QStringLiteral(" WHERE EXISTS (SELECT 1 FROM HQ_OUTBOX_REFUSED r WHERE r.StoreID = "
                                              "HQ_OUTBOX.StoreID AND r.TKBatch = HQ_OUTBOX.TKBatch)"),
                         failure)
        && moveRows(db, kWaiting, kRefused, behind, failure) && tx.commit(failure);
}

// A SeqNo no longer refused commits and returns true with `retried` empty. Otherwise every refused
// row of that sale is returned in SeqNo order and moved back to waiting with its number, attempts
// and last failure, so they are sent again in their first order.
bool retry(const QSqlDatabase& db, qint64 seqNo, QList<OutboxEntry>& retried, Failure& failure)
{
    retried.clear();
    TransactionGuard tx(db);
    QList<OutboxEntry> row;
    QSqlQuery query;
    if (!tx.begin(failure, true)
        || !sqlexec::run(db,
                         QStringLiteral("SELECT ") + kEntryColumns + QStringLiteral(" FROM HQ_OUTBOX_REFUSED WHERE SeqNo = ")
                             + QString::number(seqNo),
                         query, failure))
        return false;
    readEntries(query, row);
    query.finish();
    if (row.isEmpty())
        return tx.commit(failure);
    // The sale's refused announcements go back together, in their order.
    const QString where = ofSale(row.first());
    if (!sqlexec::run(db,
                      QStringLiteral("SELECT ") + kEntryColumns + QStringLiteral(" FROM HQ_OUTBOX_REFUSED WHERE ") + where
                          + QStringLiteral(" ORDER BY SeqNo"),
                      query, failure))
        return false;
    readEntries(query, retried);
    query.finish();
    return moveRows(db, kRefused, kWaiting, where, failure) && tx.commit(failure);
}

bool remove(const QSqlDatabase& db, qint64 seqNo, Failure& failure)
{
    TransactionGuard tx(db);
    // Deletes from the waiting table only; a refused row with that number stays.
    return tx.begin(failure, true)
        && sqlexec::exec(db, QStringLiteral("DELETE FROM HQ_OUTBOX WHERE SeqNo = ") + QString::number(seqNo), failure)
        && tx.commit(failure);
}

bool noteFailure(AppContext& ctx, const QSqlDatabase& db, qint64 seqNo, const QString& why, Failure& failure)
{
    TransactionGuard tx(db);
    // The same count and reason as a refusal, but the row stays waiting for the next attempt.
    return tx.begin(failure, true)
        && sqlexec::exec(db,
                         QStringLiteral("UPDATE HQ_OUTBOX SET Attempts = Attempts + 1, LastFailure = ")
                             + QuotStr(why.left(kFailureChars)) + QStringLiteral(", UpdDate = ") + dialectOf(db).nowSql
                             + QStringLiteral(" WHERE SeqNo = ") + QString::number(seqNo),
                         failure)
        && tx.commit(failure);
}

bool claimLease(const QSqlDatabase& db, const QString& holder, qint64 nowSecs, int seconds, bool& taken, Failure& failure)
{
    // Stays false on every path except a lease row written and committed.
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
    // Another holder's unexpired lease: commits with taken false. Renewing one's own lease and
    // taking over an expired one both go on. With Expires 1060, another holder is refused at
    // nowSecs 1059 and takes the lease at 1060.
    if (exists && query.value(0).toString() != holder && query.value(1).toLongLong() > nowSecs)
        return tx.commit(failure);
    const QString until = QString::number(nowSecs + seconds);
    // The lease row RunID 1 is updated when it exists and inserted on the first claim.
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
    // Only the named holder's lease is cleared, so a lease another workstation took over meanwhile
    // stays. Expires 0 is never above a nowSecs of zero or more, so the next claim finds the lease
    // free.
    return tx.begin(failure, true)
        && sqlexec::exec(db,
                         QStringLiteral("UPDATE HQ_OUTBOX_RUN SET Holder = NULL, Expires = 0 WHERE RunID = 1 AND Holder = ")
                             + QuotStr(holder),
                         failure)
        && tx.commit(failure);
}

}  // namespace hqoutbox
