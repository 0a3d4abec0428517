/*
 * Stores a correction of a sale, guarded by a version check. saleVersion hashes every column of
 * the sale's TK_H row when a screen reads it. updateSale then reads the row again under a lock
 * inside writeInTransaction, compares the two hashes and refuses on any difference. After checks
 * on price limits, freed ticket ranges and store moves, it rewrites TK_H and moves the ticket rows
 * along when the store or validity date changed. It can also queue a TK_UPD message for
 * headquarters, all within the same transaction.
 */
#include "tickets/updatesale.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "db/writelock.h"
#include "tickets/entrycheck.h"
#include "tickets/hqoutbox.h"
#include "values/salelimits.h"
#include "tickets/ticketrows.h"
#include "tickets/tkhwrite.h"

#include <QCryptographicHash>
#include <QSqlRecord>

namespace {

// The name the transaction is run under, and under which its failures other than UPD_TK_H's are
// recorded.
const QString kProcName = QStringLiteral("ExecUpdate");
// The Remark value which, when a correction removes it, makes the sale's range be checked against
// other sales.
const QString kFreed = QStringLiteral("X");

// The sale as stored: the key of its ticket rows, its range, count, validity date and remark, and its version.
struct StoredSale {
    QString tkBatch, tkType, storeId, remark;
    TicketNo first, last;
    // Kept as the raw column value so that its QuotDate literal can be compared with the new
    // date's literal.
    QVariant validDate;
    int count = 0;
    // The versionOf digest of the row as read under the lock.
    QByteArray version;
};

QString saleRow(qint64 rno)
{
    // Selects every column, so the version covers the whole row in the order the database returns
    // its columns.
    return QStringLiteral("Select * From TK_H Where RNo = ") + QString::number(rno);
}

QByteArray versionOf(const QSqlRecord& row)
{
    // Each value is followed by a separator byte, so neighbouring values cannot run together:
    // "ab","c" and "a","bc" hash differently. NULL gets its own marker, so it differs from an
    // empty text.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (int i = 0; i < row.count(); ++i) {
        const QVariant value = row.value(i);
        digest.addData((value.isNull() ? QStringLiteral("\x01null") : value.toString()).toUtf8());
        digest.addData(QByteArrayView("\x1f", 1));
    }
    return digest.result();
}

bool readLocked(const QSqlDatabase& db, qint64 rno, StoredSale& stored, Failure& failure)
{
    QSqlRecord row;
    // rowLockClause adds the dialect's row lock, so a concurrent correction of the same sale waits
    // until this transaction ends.
    if (!sqlexec::oneRecord(db, saleRow(rno) + rowLockClause(db), row, failure))
        return false;
    stored.tkBatch = row.value(QStringLiteral("TKBatch")).toString();
    stored.tkType = row.value(QStringLiteral("TKType")).toString();
    stored.storeId = row.value(QStringLiteral("StoreID")).toString();
    stored.remark = row.value(QStringLiteral("Remark")).toString();
    stored.first = TicketNo(row.value(QStringLiteral("TKNoB")).toString());
    stored.last = TicketNo(row.value(QStringLiteral("TKNoE")).toString());
    stored.validDate = row.value(QStringLiteral("TKValidDate"));
    stored.count = row.value(QStringLiteral("TKCount")).toInt();
    // The version comes from this same locked read, so the comparison and the write see one state
    // of the row.
    stored.version = versionOf(row);
    return true;
}

// Only a correction that changes the sale's store or validity date rewrites its ticket rows.
bool ticketRowsFollow(AppContext& ctx, const QSqlDatabase& db, const StoredSale& stored, const TKHRecord& record,
                      Failure& failure)
{
    // Both dates are compared as literals of the same dialect, which avoids comparing the
    // different types of the two values.
    const QString validDate = QuotDate(dialectOf(db), record.TKValidDate.day());
    // Store ids are compared trimmed. When neither the store nor the date changed, followSale is
    // skipped and the result is true. followSale is given the stored store id, because that is the
    // one the rows still carry.
    return (record.StoreID.trimmed() == stored.storeId.trimmed() && validDate == QuotDate(dialectOf(db), stored.validDate))
        || followSale(db, dialectOf(db).nowSql, stored.tkBatch, stored.storeId, stored.tkType, record.StoreID, validDate,
                      failure);
}

// Whether the target store holds another sale of this number: the ticket rows of the two, keyed by number, type and
// store, would merge.
bool numberTakenAt(const QSqlDatabase& db, qint64 rno, const QString& tkBatch, const QString& storeId, bool& taken,
                   Failure& failure)
{
    // Any other TK_H row with this batch at the target store counts; the sale's own RNo is left
    // out.
    qint64 others = 0;
    if (!sqlexec::countOf(db,
                          QStringLiteral("Select count(*) From TK_H Where TKBatch = ") + QuotStr(tkBatch)
                              + QStringLiteral(" and StoreID = ") + QuotStr(storeId) + QStringLiteral(" and RNo <> ")
                              + QString::number(rno),
                          others, failure))
        return false;
    taken = others > 0;
    return true;
}

// Keeps what headquarters must hear of the correction: only sales of this store are announced.
bool keepAnnouncement(AppContext& ctx, const QSqlDatabase& db, const StoredSale& stored, const TKHRecord& record,
                      KeptAnnouncement& kept, Failure& failure)
{
    kept.seqNo = 0;
    // With no store id of our own, or no batch, nothing is queued and seqNo stays 0.
    if (ctx.gStoreID.isEmpty() || record.TKBatch.isEmpty())
        return true;
    // A sale moved here from another store is keyed as it was too: headquarters holds it there when this store moved
    // it away earlier, and takes it in as new when it never held it.
    if (stored.storeId == ctx.gStoreID || record.StoreID == ctx.gStoreID)
        return hqoutbox::queue(ctx, db, QStringLiteral("TK_UPD"), stored.tkBatch, stored.storeId,
                               tkUpdData(stored.tkBatch, stored.storeId, record, kept.shown), kept.seqNo, failure);
    return true;
}

}  // namespace

bool saleVersion(const QSqlDatabase& db, qint64 rno, std::optional<QByteArray>& version, Failure& failure)
{
    std::optional<QSqlRecord> row;
    if (!sqlexec::firstRecord(db, saleRow(rno), row, failure))
        return false;
    // A missing sale gives an empty version rather than a failure.
    version = row ? std::optional<QByteArray>(versionOf(*row)) : std::nullopt;
    return true;
}

CorrectionOutcome updateSale(AppContext& ctx, const QSqlDatabase& db, TKHRecord& record, const QByteArray& seenVersion,
                             KeptAnnouncement* announcement)
{
    CorrectionOutcome outcome;
    // Returning false ends the transaction with nothing written, while outcome already says
    // Refused rather than Failed.
    const auto refuse = [&outcome](const QString& message) {
        outcome.kind = CorrectionOutcome::Refused;
        outcome.message = message;
        return false;
    };
    const bool written = writeInTransaction(
        ctx, db, kProcName,
        [&](Failure& failure) {
            StoredSale stored;
            if (!readLocked(db, record.RNo, stored, failure))
                return false;
            // A change to any column since the screen read the row changes the digest and refuses
            // the correction.
            if (stored.version != seenVersion)
                return refuse(QStringLiteral("此筆銷售記錄已被其他工作站修改或取消,請重新查詢後再修改"));
            // Count and batch are locked key fields, so the stored values replace the screen's
            // before anything is written.
            record.TKCount = stored.count;
            record.TKBatch = stored.tkBatch;
            // A price or amount beyond the columns' limits is refused with that limit's own
            // message.
            if (const std::optional<LimitRefusal> beyond = beyondColumnLimits(record.TKPrice, record.TKAmt))
                return refuse(beyond->message);
            // Only removing the freed mark triggers this check. An empty result means the check
            // itself failed; true means the tickets were sold elsewhere.
            if (stored.remark == kFreed && record.Remark != kFreed) {
                const std::optional<bool> sold =
                    soldElsewhere(ctx, db, stored.tkType, stored.first, stored.last, stored.tkBatch, stored.storeId, failure);
                if (!sold)
                    return false;
                if (*sold)
                    return refuse(QStringLiteral("此批票券已售出"));
            }
            // A move is refused when the target store already has a sale of this batch, because
            // the two sales' ticket rows would merge.
            if (record.StoreID != stored.storeId) {
                bool taken = false;
                if (!numberTakenAt(db, record.RNo, stored.tkBatch, record.StoreID, taken, failure))
                    return false;
                if (taken)
                    return refuse(QStringLiteral("店別") + record.StoreID + QStringLiteral("已有批次號") + stored.tkBatch
                                  + QStringLiteral("的銷售記錄,不可改為此店別"));
            }
            // UPD_TK_H records its own failure.
            if (!UPD_TK_H(ctx, record, db, &failure) || !ticketRowsFollow(ctx, db, stored, record, failure))
                return false;
            // The announcement is queued only after both writes have succeeded, inside the same
            // transaction; with no `announcement`, nothing is queued.
            return !announcement || keepAnnouncement(ctx, db, stored, record, *announcement, failure);
        },
        &outcome.failure);
    // When nothing was written and no refusal happened, the kind stays Failed and outcome.failure
    // holds the error.
    if (written)
        outcome.kind = CorrectionOutcome::Corrected;
    return outcome;
}
