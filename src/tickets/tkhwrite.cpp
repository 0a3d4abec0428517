/*
 * Writes TK_H sale rows from a TKHRecord through one column table that both insert and update use.
 * Each entry gives a column name, the separator text written with it, and a function that turns
 * the record into that column's SQL literal for the connection's dialect. The insertHead,
 * insertValues and updateStatement templates build their statements by walking the table in order.
 * ADD_TK_H and UPD_TK_H record their failures through failedAt.
 */
#include "tickets/tkhwrite.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "tickets/newkey.h"
#include "tickets/recordcolumns.h"

namespace {

using Column = RecordColumn<TKHRecord>;

QString text(const QString& value)
{
    // Every text column of TK_H is quoted through this one call.
    return QuotStr(value);
}

// TK_H's columns as ADD_TK_H and UPD_TK_H write them.
const Column kColumns[] = {
    {u"CSNO", u" , ", [](const Dialect&, const TKHRecord& r) { return text(r.CSNO); }},
    {u"TKBatch", u", ", [](const Dialect&, const TKHRecord& r) { return text(r.TKBatch); }},
    {u"TKType", u", ", [](const Dialect&, const TKHRecord& r) { return text(r.TKType); }},
    {u"TKDscp", u", ", [](const Dialect&, const TKHRecord& r) { return text(r.TKDscp); }},
    {u"TKNoB", u", ", [](const Dialect&, const TKHRecord& r) { return text(r.TKNoB.text()); }},
    {u"TKNoE", u", ", [](const Dialect&, const TKHRecord& r) { return text(r.TKNoE.text()); }},
    {u"TKDateS", u", ", [](const Dialect& d, const TKHRecord& r) { return QuotDate(d, r.TKDateS.day()); }},
    {u"TKValidDate", u", ", [](const Dialect& d, const TKHRecord& r) { return QuotDate(d, r.TKValidDate.day()); }},
    {u"TKCount", u", ", [](const Dialect&, const TKHRecord& r) { return plainNumber(r.TKCount); }},
    {u"TKPrice", u", ", [](const Dialect&, const TKHRecord& r) { return r.TKPrice.text(); }},
    {u"TKAmt", u", ", [](const Dialect&, const TKHRecord& r) { return r.TKAmt.text(); }},
    {u"TKCust", u", ", [](const Dialect&, const TKHRecord& r) { return text(r.TKCust); }},
    {u"TEL1", u", ", [](const Dialect&, const TKHRecord& r) { return text(r.TEL1); }},
    {u"TEL2", u", ", [](const Dialect&, const TKHRecord& r) { return text(r.TEL2); }},
    {u"Mobile", u" ,", [](const Dialect&, const TKHRecord& r) { return text(r.Mobile); }},
    {u"ZIP", u" , ", [](const Dialect&, const TKHRecord& r) { return text(r.ZIP); }},
    {u"ADDR1", u" , ", [](const Dialect&, const TKHRecord& r) { return text(r.ADDR1); }},
    {u"ADDR2", u" ,", [](const Dialect&, const TKHRecord& r) { return text(r.ADDR2); }},
    {u"StoreID", u", ", [](const Dialect&, const TKHRecord& r) { return text(r.StoreID); }},
    {u"Remark", u", ", [](const Dialect&, const TKHRecord& r) { return text(r.Remark); }},
    {u"FileDate", u" ", [](const Dialect& d, const TKHRecord&) { return d.nowSql; }, true},
};

}  // namespace

std::span<const RecordColumn<TKHRecord>> tkhRecordColumns()
{
    // Hands out the same table the writers use, so code that reads the column order stays in step
    // with the statements.
    return kColumns;
}

bool ADD_TK_H(AppContext& ctx, TKHRecord& r, const QSqlDatabase& conn, Failure* why)
{
    // The statement is the head that names kColumns, followed by one row of their literals for
    // conn's dialect.
    const QString sql =
        insertHead<TKHRecord>(QStringLiteral("TK_H"), kColumns) + insertValues<TKHRecord>(dialectOf(conn), r, kColumns);
    // A local Failure collects the error, so failedAt can record it and also pass it to `why` when
    // one is given.
    Failure failure;
    if (insertWithKey(ctx, conn, sql, r.RNo, failure))
        return true;
    // failedAt's result becomes ADD_TK_H's result.
    return failedAt(ctx, QStringLiteral("ADD_TK_H"), failure, why);
}

bool UPD_TK_H(AppContext& ctx, const TKHRecord& r, const QSqlDatabase& conn, Failure* why)
{
    const QString sql = updateStatement<TKHRecord>(dialectOf(conn), QStringLiteral("TK_H"), r, kColumns);
    Failure failure;
    long affected = 0;
    // affected is the number of rows the UPDATE changed. Anything other than one is treated as
    // failure, so an RNo that names no row is reported instead of passing.
    if (sqlexec::exec(conn, sql, failure, &affected)) {
        if (affected == 1)
            return true;
        // A sale deleted at another workstation is no correction made.
        failure = sqlexec::noRow(sql);
    }
    // A failed statement and a missing row are both recorded under UPD_TK_H.
    return failedAt(ctx, QStringLiteral("UPD_TK_H"), failure, why);
}
