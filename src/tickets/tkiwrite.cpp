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
    return QuotStr(value);
}

// TK_I's columns as ADD_TK_I and UPD_TK_I write them.
const Column kColumns[] = {
    {u"CSNO", u" , ", [](const AppContext&, const TKIRecord& r) { return text(r.CSNO); }},
    {u"TKBatch", u", ", [](const AppContext&, const TKIRecord& r) { return text(r.TKBatch); }},
    {u"TKType", u", ", [](const AppContext&, const TKIRecord& r) { return text(r.TKType); }},
    {u"TKNo", u", ", [](const AppContext&, const TKIRecord& r) { return text(r.TKNo.text()); }},
    {u"TKPrice", u", ", [](const AppContext&, const TKIRecord& r) { return r.TKPrice.text(); }},
    {u"TKDateS", u", ", [](const AppContext& ctx, const TKIRecord& r) { return r.TKDateS.sqlLiteral(ctx); }},
    {u"TKDateU", u", ", [](const AppContext& ctx, const TKIRecord& r) { return r.TKDateU.sqlLiteral(ctx); }},
    {u"TKDateE", u", ", [](const AppContext& ctx, const TKIRecord& r) { return r.TKDateE.sqlLiteral(ctx); }},
    {u"CheckNo", u" ,", [](const AppContext&, const TKIRecord& r) { return text(r.CheckNo); }},
    {u"StoreID", u", ", [](const AppContext&, const TKIRecord& r) { return text(r.StoreID); }},
    {u"DelMark", u" , ", [](const AppContext&, const TKIRecord& r) { return text(r.DelMark); }},
    {u"UStoreID", u" , ", [](const AppContext&, const TKIRecord& r) { return text(r.UStoreID); }},
    {u"EStoreID", u" , ", [](const AppContext&, const TKIRecord& r) { return text(r.EStoreID); }},
    {u"TKRemark", u", ", [](const AppContext&, const TKIRecord& r) { return text(r.TKRemark); }},
    {u"FileDate", u" ", [](const AppContext& ctx, const TKIRecord&) { return ctx.dialect.nowSql; }, true},
};

}  // namespace

QString tkiInsertHead()
{
    return insertHead<TKIRecord>(QStringLiteral("TK_I"), kColumns);
}

QStringList tkiColumns()
{
    return columnNames<TKIRecord>(kColumns);
}

std::span<const RecordColumn<TKIRecord>> tkiRecordColumns()
{
    return kColumns;
}

QString tkiValues(const AppContext& ctx, const TKIRecord& r)
{
    return insertValues<TKIRecord>(ctx, r, kColumns);
}

bool ADD_TK_I(AppContext& ctx, TKIRecord& record, const QSqlDatabase& conn)
{
    Failure failure;
    if (insertWithKey(ctx, conn, tkiInsertHead() + tkiValues(ctx, record), record.RNo, failure))
        return true;
    WriteErr(ctx, QStringLiteral("ADD_TK_I"), failure);
    return false;
}

bool UPD_TK_I(AppContext& ctx, const TKIRecord& r, const QSqlDatabase& conn)
{
    const QString sql = updateStatement<TKIRecord>(ctx, QStringLiteral("TK_I"), r, kColumns);
    Failure failure;
    if (sqlexec::exec(conn, sql, failure))
        return true;
    WriteErr(ctx, QStringLiteral("UPD_TK_I"), failure);
    return false;
}
