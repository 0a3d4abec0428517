#include "db/menurights.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

namespace menurights {

bool userListed(const QSqlDatabase& menu, const QString& userId, bool& listed, Failure& failure)
{
    std::optional<QSqlRecord> row;
    if (!sqlexec::firstRecord(
            menu, QStringLiteral("Select * from QX_User ") + QStringLiteral(" Where UserID = ") + QuotStr(userId), row, failure))
        return false;
    listed = row.has_value();
    return true;
}

bool rightsRow(const QSqlDatabase& menu, const QString& grpId, const QString& progId, const std::optional<QString>& apid,
               std::optional<QSqlRecord>& row, Failure& failure)
{
    const QString sql = apid ? QStringLiteral("Select * from QX_Right ") + QStringLiteral(" Where GrpID = ") + QuotStr(grpId)
            + QStringLiteral(" And APID = ") + QuotStr(*apid) + QStringLiteral(" And ProgID = ") + QuotStr(progId).toUpper()
                             : QStringLiteral("Select * from QX_Right ") + QStringLiteral(" Where GrpID = ") + QuotStr(grpId)
            + QStringLiteral(" And ProgID = ") + QuotStr(progId);
    return sqlexec::firstRecord(menu, sql, row, failure);
}

}  // namespace menurights
