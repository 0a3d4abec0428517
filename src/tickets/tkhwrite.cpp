#include "tickets/tkhwrite.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "tickets/newkey.h"

bool ADD_TK_H(AppContext& ctx, TKHRecord& r, QSqlDatabase& conn)
{
    const auto T = [](const QString& text) { return QuotStr(text); };
    const auto D = [&ctx](const QString& date) { return QuotDate(ctx, date); };
    const QString sql = QStringLiteral("INSERT INTO TK_H ( ") + QStringLiteral(" CSNO , ") + QStringLiteral(" TKBatch, ")
        + QStringLiteral(" TKType, ") + QStringLiteral(" TKDscp, ") + QStringLiteral(" TKNoB, ") + QStringLiteral(" TKNoE, ")
        + QStringLiteral(" TKDateS, ") + QStringLiteral(" TKValidDate, ") + QStringLiteral(" TKCount, ")
        + QStringLiteral(" TKPrice, ") + QStringLiteral(" TKAmt, ") + QStringLiteral(" TKCust, ") + QStringLiteral(" TEL1, ")
        + QStringLiteral(" TEL2, ") + QStringLiteral(" Mobile ,") + QStringLiteral(" ZIP , ") + QStringLiteral(" ADDR1 , ")
        + QStringLiteral(" ADDR2 ,") + QStringLiteral(" StoreID, ") + QStringLiteral(" Remark, ") + QStringLiteral(" FileDate ")
        + QStringLiteral(" ) VALUES ( ") + T(r.CSNO) + QStringLiteral(", ") + T(r.TKBatch) + QStringLiteral(", ") + T(r.TKType)
        + QStringLiteral(", ") + T(r.TKDscp) + QStringLiteral(", ") + T(r.TKNoB) + QStringLiteral(", ") + T(r.TKNoE)
        + QStringLiteral(", ") + D(r.TKDateS) + QStringLiteral(", ") + D(r.TKValidDate) + QStringLiteral(", ")
        + plainNumber(r.TKCount) + QStringLiteral(", ") + plainNumber(r.TKPrice) + QStringLiteral(", ") + plainNumber(r.TKAmt)
        + QStringLiteral(", ") + T(r.TKCust) + QStringLiteral(", ") + T(r.TEL1) + QStringLiteral(", ") + T(r.TEL2)
        + QStringLiteral(", ") + T(r.Mobile) + QStringLiteral(", ") + T(r.ZIP) + QStringLiteral(", ") + T(r.ADDR1)
        + QStringLiteral(", ") + T(r.ADDR2) + QStringLiteral(", ") + T(r.StoreID) + QStringLiteral(", ") + T(r.Remark)
        + QStringLiteral(", ") + ctx.dialect.nowSql + QStringLiteral(") ");
    Failure failure;
    if (insertWithKey(ctx, conn, sql, r.RNo, failure))
        return true;
    WriteErr(ctx, QStringLiteral("ADD_TK_H"), failure);
    return false;
}

bool UPD_TK_H(AppContext& ctx, const TKHRecord& r, QSqlDatabase& conn)
{
    const auto T = [](const QString& text) { return QuotStr(text); };
    const auto D = [&ctx](const QString& date) { return QuotDate(ctx, date); };
    const QString sql = QStringLiteral("UPDATE TK_H SET ") + QStringLiteral(" CSNO = ") + T(r.CSNO) + QStringLiteral(", ")
        + QStringLiteral(" TKBatch = ") + T(r.TKBatch) + QStringLiteral(", ") + QStringLiteral(" TKType = ") + T(r.TKType)
        + QStringLiteral(", ") + QStringLiteral(" TKDscp = ") + T(r.TKDscp) + QStringLiteral(", ") + QStringLiteral(" TKNoB = ")
        + T(r.TKNoB) + QStringLiteral(", ") + QStringLiteral(" TKNoE = ") + T(r.TKNoE) + QStringLiteral(", ")
        + QStringLiteral(" TKDateS = ") + D(r.TKDateS) + QStringLiteral(", ") + QStringLiteral(" TKValidDate = ")
        + D(r.TKValidDate) + QStringLiteral(", ") + QStringLiteral(" TKCount = ") + plainNumber(r.TKCount) + QStringLiteral(", ")
        + QStringLiteral(" TKPrice = ") + plainNumber(r.TKPrice) + QStringLiteral(", ") + QStringLiteral(" TKAmt = ")
        + plainNumber(r.TKAmt) + QStringLiteral(", ") + QStringLiteral(" TKCust = ") + T(r.TKCust) + QStringLiteral(", ")
        + QStringLiteral(" TEL1 = ") + T(r.TEL1) + QStringLiteral(", ") + QStringLiteral(" TEL2 = ") + T(r.TEL2)
        + QStringLiteral(", ") + QStringLiteral(" Mobile = ") + T(r.Mobile) + QStringLiteral(", ") + QStringLiteral(" ZIP = ")
        + T(r.ZIP) + QStringLiteral(", ") + QStringLiteral(" ADDR1 = ") + T(r.ADDR1) + QStringLiteral(", ")
        + QStringLiteral(" ADDR2 = ") + T(r.ADDR2) + QStringLiteral(", ") + QStringLiteral(" StoreID = ") + T(r.StoreID)
        + QStringLiteral(", ") + QStringLiteral(" Remark = ") + T(r.Remark) + QStringLiteral(", ")
        + QStringLiteral(" FileDate =  FileDate ") + QStringLiteral(", ") + QStringLiteral(" UpdDate =  ") + ctx.dialect.nowSql
        + QStringLiteral(" WHERE RNo = ") + QString::number(r.RNo);
    Failure failure;
    long affected = 0;
    if (sqlexec::exec(conn, sql, failure, &affected)) {
        if (affected == 1)
            return true;
        // A sale deleted at another workstation is no correction made.
        failure = Failure::of(3021,
                              QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. [SQL: ") + sql
                                  + QLatin1Char(']'));
    }
    WriteErr(ctx, QStringLiteral("UPD_TK_H"), failure);
    return false;
}
