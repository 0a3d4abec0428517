#include "tickets/tkiwrite.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "tickets/newkey.h"

QString tkiInsertHead()
{
    return QStringLiteral("INSERT INTO TK_I ( ") + QStringLiteral(" CSNO , ") + QStringLiteral(" TKBatch, ")
        + QStringLiteral(" TKType, ") + QStringLiteral(" TKNo, ") + QStringLiteral(" TKPrice, ") + QStringLiteral(" TKDateS, ")
        + QStringLiteral(" TKDateU, ") + QStringLiteral(" TKDateE, ") + QStringLiteral(" CheckNo ,")
        + QStringLiteral(" StoreID, ") + QStringLiteral(" DelMark , ") + QStringLiteral(" UStoreID , ")
        + QStringLiteral(" EStoreID , ") + QStringLiteral(" TKRemark, ") + QStringLiteral(" FileDate ")
        + QStringLiteral(" ) VALUES ");
}

QStringList tkiColumns()
{
    return {QStringLiteral("CSNO"),     QStringLiteral("TKBatch"),  QStringLiteral("TKType"),  QStringLiteral("TKNo"),
            QStringLiteral("TKPrice"),  QStringLiteral("TKDateS"),  QStringLiteral("TKDateU"), QStringLiteral("TKDateE"),
            QStringLiteral("CheckNo"),  QStringLiteral("StoreID"),  QStringLiteral("DelMark"), QStringLiteral("UStoreID"),
            QStringLiteral("EStoreID"), QStringLiteral("TKRemark"), QStringLiteral("FileDate")};
}

QString tkiValues(const AppContext& ctx, const TKIRecord& r)
{
    const auto T = [](const QString& text) { return QuotStr(text); };
    const auto D = [&ctx](const QString& date) { return QuotDate(ctx, date); };
    return QStringLiteral("( ") + T(r.CSNO) + QStringLiteral(", ") + T(r.TKBatch) + QStringLiteral(", ") + T(r.TKType)
        + QStringLiteral(", ") + T(r.TKNo) + QStringLiteral(", ") + plainNumber(r.TKPrice) + QStringLiteral(", ") + D(r.TKDateS)
        + QStringLiteral(", ") + D(r.TKDateU) + QStringLiteral(", ") + D(r.TKDateE) + QStringLiteral(", ") + T(r.CheckNo)
        + QStringLiteral(", ") + T(r.StoreID) + QStringLiteral(", ") + T(r.DelMark) + QStringLiteral(", ") + T(r.UStoreID)
        + QStringLiteral(", ") + T(r.EStoreID) + QStringLiteral(", ") + T(r.TKRemark) + QStringLiteral(", ") + ctx.dialect.nowSql
        + QStringLiteral(") ");
}

bool ADD_TK_I(AppContext& ctx, TKIRecord& record, QSqlDatabase& conn)
{
    Failure failure;
    if (insertWithKey(ctx, conn, tkiInsertHead() + tkiValues(ctx, record), record.RNo, failure))
        return true;
    WriteErr(ctx, QStringLiteral("ADD_TK_I"), failure);
    return false;
}

bool UPD_TK_I(AppContext& ctx, const TKIRecord& r, QSqlDatabase& conn)
{
    const auto T = [](const QString& text) { return QuotStr(text); };
    const auto D = [&ctx](const QString& date) { return QuotDate(ctx, date); };
    const QString sql = QStringLiteral("UPDATE TK_I SET ") + QStringLiteral(" CSNO = ") + T(r.CSNO) + QStringLiteral(", ")
        + QStringLiteral(" TKBatch = ") + T(r.TKBatch) + QStringLiteral(", ") + QStringLiteral(" TKType = ") + T(r.TKType)
        + QStringLiteral(", ") + QStringLiteral(" TKNo = ") + T(r.TKNo) + QStringLiteral(", ") + QStringLiteral(" TKPrice = ")
        + plainNumber(r.TKPrice) + QStringLiteral(", ") + QStringLiteral(" TKDateS = ") + D(r.TKDateS) + QStringLiteral(", ")
        + QStringLiteral(" TKDateU = ") + D(r.TKDateU) + QStringLiteral(", ") + QStringLiteral(" TKDateE = ") + D(r.TKDateE)
        + QStringLiteral(", ") + QStringLiteral(" CheckNo = ") + T(r.CheckNo) + QStringLiteral(", ")
        + QStringLiteral(" StoreID = ") + T(r.StoreID) + QStringLiteral(", ") + QStringLiteral(" DelMark = ") + T(r.DelMark)
        + QStringLiteral(", ") + QStringLiteral(" UStoreID = ") + T(r.UStoreID) + QStringLiteral(", ")
        + QStringLiteral(" EStoreID = ") + T(r.EStoreID) + QStringLiteral(", ") + QStringLiteral(" TKRemark = ") + T(r.TKRemark)
        + QStringLiteral(", ") + QStringLiteral(" FileDate =  FileDate ") + QStringLiteral(", ") + QStringLiteral(" UpdDate =  ")
        + ctx.dialect.nowSql + QStringLiteral(" WHERE RNo = ") + QString::number(r.RNo);
    Failure failure;
    if (sqlexec::exec(conn, sql, failure))
        return true;
    WriteErr(ctx, QStringLiteral("UPD_TK_I"), failure);
    return false;
}
