/*
 * Holds TK_I's column table and builds its statements. It gives single-row insert and update for
 * one ticket, and a separate insert head and value row that writers of many rows put together.
 * Each entry pairs a column name with a separator and a function that gives its SQL literal for
 * the connection's dialect. Dates are written through QuotDate from the stored day.
 */
#include "tickets/tkiwrite.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "tickets/newkey.h"
#include "tickets/recordcolumns.h"

namespace {

using Column = RecordColumn<TKIRecord>;

QString text(const QString& value)
{
    // Every text column of TK_I is quoted through this one call.
    return QuotStr(value);
}

// TK_I's columns as ADD_TK_I and UPD_TK_I write them.
const Column kColumns[] = {
    {u"CSNO", u" , ", [](const Dialect&, const TKIRecord& r) { return text(r.CSNO); }},
    {u"TKBatch", u", ", [](const Dialect&, const TKIRecord& r) { return text(r.TKBatch); }},
    {u"TKType", u", ", [](const Dialect&, const TKIRecord& r) { return text(r.TKType); }},
    {u"TKNo", u", ", [](const Dialect&, const TKIRecord& r) { return text(r.TKNo.text()); }},
    {u"TKPrice", u", ", [](const Dialect&, const TKIRecord& r) { return r.TKPrice.text(); }},
    {u"TKDateS", u", ", [](const Dialect& d, const TKIRecord& r) { return QuotDate(d, r.TKDateS.day()); }},
    {u"TKDateU", u", ", [](const Dialect& d, const TKIRecord& r) { return QuotDate(d, r.TKDateU.day()); }},
    {u"TKDateE", u", ", [](const Dialect& d, const TKIRecord& r) { return QuotDate(d, r.TKDateE.day()); }},
    {u"CheckNo", u" ,", [](const Dialect&, const TKIRecord& r) { return text(r.CheckNo); }},
    {u"StoreID", u", ", [](const Dialect&, const TKIRecord& r) { return text(r.StoreID); }},
    {u"DelMark", u" , ", [](const Dialect&, const TKIRecord& r) { return text(r.DelMark); }},
    {u"UStoreID", u" , ", [](const Dialect&, const TKIRecord& r) { return text(r.UStoreID); }},
    {u"EStoreID", u" , ", [](const Dialect&, const TKIRecord& r) { return text(r.EStoreID); }},
    {u"TKRemark", u", ", [](const Dialect&, const TKIRecord& r) { return text(r.TKRemark); }},
    {u"FileDate", u" ", [](const Dialect& d, const TKIRecord&) { return d.nowSql; }, true},
};

}  // namespace

QString tkiInsertHead()
{
    // The head is built from kColumns, so it names the columns in the same order tkiValues writes
    // them.
    return insertHead<TKIRecord>(QStringLiteral("TK_I"), kColumns);
}

QStringList tkiColumns()
{
    // The names in table order; the copying roads rely on them to match source columns to target
    // columns one for one.
    return columnNames<TKIRecord>(kColumns);
}

std::span<const RecordColumn<TKIRecord>> tkiRecordColumns()
{
    return kColumns;
}

QString tkiValues(const Dialect& dialect, const TKIRecord& r)
{
    // One row's literals; TKNo is the only field that multi-row writers change between calls.
    return insertValues<TKIRecord>(dialect, r, kColumns);
}

bool ADD_TK_I(AppContext& ctx, TKIRecord& record, const QSqlDatabase& conn, Failure* why)
{
    Failure failure;
    // On success, record.RNo receives the key the database assigned.
    if (insertWithKey(ctx, conn, tkiInsertHead() + tkiValues(dialectOf(conn), record), record.RNo, failure))
        return true;
    return failedAt(ctx, QStringLiteral("ADD_TK_I"), failure, why);
}

bool UPD_TK_I(AppContext& ctx, const TKIRecord& r, const QSqlDatabase& conn, Failure* why)
{
    // Only the statement's success is checked here; no affected-row count is read.
    const QString sql = updateStatement<TKIRecord>(dialectOf(conn), QStringLiteral("TK_I"), r, kColumns);
    Failure failure;
    if (sqlexec::exec(conn, sql, failure))
        return true;
    return failedAt(ctx, QStringLiteral("UPD_TK_I"), failure, why);
}
