/*
 * Queries and rewrites the menu database's QX_User and QX_Right tables. Rights travel as Grant
 * rows whose letters fold the six Y/N flag columns through kRightLetters. grants reads columns 3
 * to 8 into letters, and setGrant writes them back in that same order. The column lists of both
 * statements must therefore follow the order of kRightLetters.
 */
#include "db/menurights.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

#include <QSqlQuery>

namespace menurights {

bool userListed(const QSqlDatabase& menu, const QString& userId, bool& listed, Failure& failure)
{
    std::optional<QSqlRecord> row;
    if (!sqlexec::firstRecord(
            menu, QStringLiteral("Select * from QX_User ") + QStringLiteral(" Where UserID = ") + QuotStr(userId), row, failure))
        return false;
    // `listed` is set only when the query succeeded; on failure it keeps what it held.
    listed = row.has_value();
    return true;
}

bool rightsRow(const QSqlDatabase& menu, const QString& grpId, const QString& progId, const std::optional<QString>& apid,
               std::optional<QSqlRecord>& row, Failure& failure)
{
    // With apid, the whole quoted literal is upper-cased before comparison. Without apid, APID is
    // not filtered, so the row is whichever first record the query returns for any application
    // system.
    const QString sql = apid ? QStringLiteral("Select * from QX_Right ") + QStringLiteral(" Where GrpID = ") + QuotStr(grpId)
            + QStringLiteral(" And APID = ") + QuotStr(*apid) + QStringLiteral(" And ProgID = ") + QuotStr(progId).toUpper()
                             : QStringLiteral("Select * from QX_Right ") + QStringLiteral(" Where GrpID = ") + QuotStr(grpId)
            + QStringLiteral(" And ProgID = ") + QuotStr(progId);
    return sqlexec::firstRecord(menu, sql, row, failure);
}

bool grants(const QSqlDatabase& menu, QList<Grant>& rows, Failure& failure)
{
    rows.clear();
    QSqlQuery query;
    if (!sqlexec::run(menu,
                      QStringLiteral("SELECT GrpID, APID, ProgID, RFlag, AFlag, DFlag, UFlag, QFlag, PFlag FROM QX_Right")
                          + QStringLiteral(" ORDER BY GrpID, APID, ProgID"),
                      query, failure))
        return false;
    while (query.next()) {
        Grant row{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(), QString()};
        // Only "Y" or "y" sets a letter; "N", empty or NULL leave it out. For example, RFlag "Y"
        // and QFlag "y" give "RQ".
        for (int i = 0; i < kRightLetters.size(); ++i)
            if (query.value(3 + i).toString().toUpper() == QStringLiteral("Y"))
                row.letters += kRightLetters[i];
        rows << row;
    }
    return true;
}

bool setGrant(const QSqlDatabase& menu, const Grant& grant, Failure& failure)
{
    QString flags;
    // Letters match with case, so "r" in grant.letters grants nothing. Letters outside
    // kRightLetters are ignored.
    for (const QChar letter : kRightLetters)
        flags += QStringLiteral(", ") + QuotStr(grant.letters.contains(letter) ? QStringLiteral("Y") : QStringLiteral("N"));
    const QString where = QStringLiteral(" WHERE GrpID = ") + QuotStr(grant.grpId) + QStringLiteral(" AND APID = ")
        + QuotStr(grant.apid) + QStringLiteral(" AND ProgID = ") + QuotStr(grant.progId);
    TransactionGuard tx(menu);
    // The delete-then-insert replaces the row whether or not it existed, and both statements run
    // in one transaction.
    return tx.begin(failure, true) && sqlexec::exec(menu, QStringLiteral("DELETE FROM QX_Right") + where, failure)
        && sqlexec::exec(
               menu,
               QStringLiteral("INSERT INTO QX_Right (GrpID, APID, ProgID, RFlag, AFlag, DFlag, UFlag, QFlag, PFlag) VALUES (")
                   + QuotStr(grant.grpId) + QStringLiteral(", ") + QuotStr(grant.apid) + QStringLiteral(", ")
                   + QuotStr(grant.progId) + flags + QStringLiteral(")"),
               failure)
        && tx.commit(failure);
}

}  // namespace menurights
