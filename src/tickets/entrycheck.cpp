#include "tickets/entrycheck.h"
#include "frame/appcontext.h"
#include "values/datetext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "db/writelock.h"
#include "tickets/salesqueries.h"
#include "values/ticketrange.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kCG = QStringLiteral("CG");

EntryCheck refused(const QString& message, const QString& focus = {}, NoticeKind notice = NoticeKind::StatusLine)
{
    EntryCheck check;
    check.message = message;
    check.focus = focus;
    check.notice = notice;
    return check;
}

// The first row of `sql`, or nothing when there is none; `failure` is set when it cannot run.
std::optional<QSqlRecord> firstRow(AppContext& ctx, const QSqlDatabase& db, const QString& sql, Failure& failure, bool& failed)
{
    std::optional<QSqlRecord> record;
    failed = !sqlexec::firstRecord(db, sql, record, failure);
    return record;
}

// TRec of a count query; -1 when it cannot run.
double countOf(AppContext& ctx, const QSqlDatabase& db, const QString& sql, Failure& failure)
{
    bool failed = false;
    const std::optional<QSqlRecord> row = firstRow(ctx, db, sql, failure, failed);
    if (failed)
        return -1;
    return row ? row->value(QStringLiteral("TRec")).toDouble() : 0;
}

// The range filter every batch and sale query shares: " Where TKNob <= end   and TKNoE >= start".
QString rangeWhere(const TicketNo& start, const TicketNo& end)
{
    return QStringLiteral(" Where TKNob <= ") + QuotStr(end.text()) + QStringLiteral("   and TKNoE >= ") + QuotStr(start.text());
}

// The types whose tickets share the issue batches of `parentType`: the parent itself and every
// type that names it as its parent (DSB under DS). Written as one list of types, so that the
// ticket rows are read through their index by type and number; an "or" between the parent and
// the list would read every ticket row of the table (a third of a second at 500,000 rows, under
// the lock of the type).
QString typeFamily(const QString& column, const QString& parentType)
{
    return column + QStringLiteral(" in (select ") + QuotStr(parentType)
        + QStringLiteral(" union select code from xxcode where left(codetype , 6)  = 'TKType' and remark = ")
        + QuotStr(parentType) + QStringLiteral(")");
}

// Tickets of the range that are still sold: ticket rows of live sales. A sale marked "X" frees its
// numbers and a cancelled ticket has no row any more; the rule is the same in a store's own
// database, in one shared by several stores and at headquarters, so that a ticket the store may
// sell again is one headquarters takes again. `ownSale` (sale number and store): that sale's own
// rows do not count.
QString overlapSql(const TicketNo& noB, const TicketNo& noE, const QString& parentType,
                   const std::optional<std::pair<QString, QString>>& ownSale = std::nullopt)
{
    QString sql = QStringLiteral("Select count(*) as TRec from TK_I i ") + QStringLiteral(" Where i.TKNo <= ")
        + QuotStr(noE.text()) + QStringLiteral("   and i.TKNo >= ") + QuotStr(noB.text()) + QStringLiteral("   and ")
        + typeFamily(QStringLiteral("i.TKType"), parentType) + QStringLiteral("  and len(i.tkno) = ") + plainNumber(noB.size())
        + QStringLiteral("   and not exists (select 1 from TK_H h where h.TKBatch = i.TKBatch and h.TKType = i.TKType"
                         " and h.StoreID = i.StoreID and h.Remark = 'X') ");
    if (ownSale)
        sql += QStringLiteral("  and not (i.TKBatch = ") + QuotStr(ownSale->first) + QStringLiteral(" and i.StoreID = ")
            + QuotStr(ownSale->second) + QStringLiteral(") ");
    return sql;
}

// The parent type whose issue batches the type's tickets share: the type itself when it names
// none. False: a statement failed; an unknown type gives nothing.
bool parentTypeOf(const QSqlDatabase& db, const QString& type, std::optional<QString>& parent, Failure& failure)
{
    parent.reset();
    if (type == kCG) {
        parent = kCG;
        return true;
    }
    std::optional<sales::TicketType> code;
    if (!sales::findType(db, type, code, failure))
        return false;
    if (code)
        parent = code->parent.isEmpty() ? type : code->parent;
    return true;
}

// The steps that need no database: what was typed, and the count of the range. `withDate`: the
// issue date is still the text typed, in the installation's calendar style.
EntryCheck fieldSteps(AppContext& ctx, const SaleEntry& entry, bool withDate)
{
    const TicketNo& start = entry.noB;
    const TicketNo& end = entry.noE;
    if (entry.type.trimmed().isEmpty())
        return refused(QStringLiteral("需輸入券別"));
    if (start.isEmpty())
        return refused(QStringLiteral("需輸入起號"), QStringLiteral("txtTKNoB"));
    if (end.isEmpty())
        return refused(QStringLiteral("需輸入迄號"), QStringLiteral("txtTKNoE"));
    if (start.size() != end.size())
        return refused(QStringLiteral("迄號和起號的長度不同"), QStringLiteral("txtTKNoE"));
    if (start > end)
        return refused(QStringLiteral("起號不應該大於迄號"), QStringLiteral("txtTKNoB"));
    // A typo in the prefix would make one sale of every number between the two texts.
    if (!entry.updateMode && start.prefix(entry.seqLens) != end.prefix(entry.seqLens))
        return refused(QStringLiteral("起號和迄號的字頭不同"), QStringLiteral("txtTKNoE"));
    if (withDate && entry.typedDateS.trimmed().isEmpty())
        return refused(QStringLiteral("需輸入發行日期"), QStringLiteral("txtTKDateS"));
    if (withDate && DBDateSave(ctx.dateStyle(), entry.typedDateS).isEmpty())
        return refused(QStringLiteral("發行日必須為日期型態"), QStringLiteral("txtTKDateS"));

    Failure overflow;
    const int count = CalcTKCount(start, end, entry.seqLens, &overflow);
    if (!overflow.isEmpty())
        recordFailure(ctx, overflow.where, overflow);
    // A correction never changes the range or its count: a sale stored before tails had to be digits keeps the rest of
    // its fields correctable.
    EntryCheck check;
    if (count < 1 && !entry.updateMode) {
        check = refused(QStringLiteral("售出張數計算錯誤"));
    } else {
        check.ok = true;
        check.count = qMax(count, 0);
    }
    check.failure = overflow;
    return check;
}

// The steps that read the database, from the type's code entry on. `lock`: inside a write
// transaction, the parent type's lock is taken before the sold tickets are counted.
EntryCheck databaseSteps(AppContext& ctx, const QSqlDatabase& db, const SaleEntry& entry, EntryCheck check, bool lock)
{
    const TicketNo& start = entry.noB;
    const TicketNo& end = entry.noE;
    check.ok = false;
    Failure failure;
    bool failed = false;
    const auto databaseFailure = [&] {
        recordFailure(ctx, QStringLiteral("DataCheck"), failure);
        check.failure = failure;
        check.ok = false;
        check.message.clear();
        return check;
    };
    std::optional<QString> parent;
    if (!parentTypeOf(db, entry.type, parent, failure))
        return databaseFailure();
    if (!parent) {
        check.message = QStringLiteral("代碼檔中券別設定錯誤");
        return check;
    }
    const QString parentType = *parent;
    if (entry.updateMode) {
        check.ok = true;
        return check;
    }
    if (lock && !lockKey(db, QStringLiteral("TK sale ") + parentType, failure))
        return databaseFailure();

    const QString length = plainNumber(start.size());
    const double sold = entry.holdsTickets ? countOf(ctx, db, overlapSql(start, end, parentType), failure) : 0;
    if (sold < 0)
        return databaseFailure();
    if (sold > 0) {
        check.message = QStringLiteral("此批票券已售出");
        return check;
    }

    const QString batchWhere = rangeWhere(start, end);
    const double batches =
        countOf(ctx, db,
                QStringLiteral("Select count(*) as TRec from TK_C ") + batchWhere + QStringLiteral("  and len(tknob) = ") + length
                    + QStringLiteral("   and TKType = ") + QuotStr(parentType),
                failure);
    if (batches < 0)
        return databaseFailure();
    const auto inSure = [&](const QString& message) {
        check.message = message;
        check.notice = NoticeKind::SureMessage;
        return check;
    };
    if (batches == 0)
        return inSure(QStringLiteral("找不到票券發行資料"));
    const std::optional<QSqlRecord> batch =
        firstRow(ctx, db,
                 QStringLiteral("Select CSNO , TKNoB , TKNoE  from TK_C ") + batchWhere + QStringLiteral("   and TKType = ")
                     + QuotStr(parentType) + QStringLiteral("  and len(tknob) = ") + length + QStringLiteral(" Order by TKNoB "),
                 failure, failed);
    if (failed)
        return databaseFailure();
    if (batches > 1)
        return inSure(QStringLiteral("找到") + plainNumber(batches) + QStringLiteral("筆票券發行資料，請分開售出"));
    if (!batch) {
        // The count saw the batch, the list did not: it went away in between.
        failure = Failure::of(failurecode::kNoCurrentRecord,
                              QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
        return databaseFailure();
    }
    check.csno = batch->value(QStringLiteral("CSNO")).toString();
    check.beyondBatch = start < TicketNo(batch->value(QStringLiteral("TKNoB")).toString())
        || end > TicketNo(batch->value(QStringLiteral("TKNoE")).toString());
    check.ok = true;
    return check;
}

}  // namespace

EntryCheck DataCheck(AppContext& ctx, const QSqlDatabase& db, const SaleEntry& entry)
{
    const EntryCheck check = fieldSteps(ctx, entry, true);
    return check.ok ? databaseSteps(ctx, db, entry, check, false) : check;
}

EntryCheck saleCheckUnderLock(AppContext& ctx, const QSqlDatabase& db, const SaleEntry& entry)
{
    const EntryCheck check = fieldSteps(ctx, entry, false);
    return check.ok ? databaseSteps(ctx, db, entry, check, true) : check;
}

std::optional<QString> issueBatchValidDate(AppContext& ctx, const QSqlDatabase& db, const TicketNo& start, const TicketNo& end,
                                           Failure& failure)
{
    failure = Failure();
    bool failed = false;
    const std::optional<QSqlRecord> batch =
        firstRow(ctx, db, QStringLiteral("Select *  from TK_C ") + rangeWhere(start, end) + QStringLiteral(" Order by TKNoB "),
                 failure, failed);
    if (failed) {
        recordFailure(ctx, QStringLiteral("txtTKNoE_Validate"), failure);
        return std::nullopt;
    }
    if (!batch)
        return std::nullopt;
    return DBDateDisp(ctx.dateStyle(), batch->value(QStringLiteral("TKValidDate")));
}

std::optional<bool> soldElsewhere(AppContext& ctx, const QSqlDatabase& db, const QString& type, const TicketNo& start,
                                  const TicketNo& end, const QString& ownBatch, const QString& ownStore, Failure& failure)
{
    std::optional<QString> parent;
    if (!parentTypeOf(db, type, parent, failure))
        return std::nullopt;
    // A type no longer in the code table still blocks its own tickets.
    const QString parentType = parent.value_or(type);
    if (!lockKey(db, QStringLiteral("TK sale ") + parentType, failure))
        return std::nullopt;
    const double sold = countOf(ctx, db, overlapSql(start, end, parentType, std::pair{ownBatch, ownStore}), failure);
    if (sold < 0)
        return std::nullopt;
    return sold > 0;
}
