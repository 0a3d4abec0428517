#include "tickets/tkiwrite.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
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
