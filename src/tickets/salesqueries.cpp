/*
 * Builds the SQL texts of the sales list and the pickers, and runs the two lookups that need a
 * result: a row count and a ticket type by code. Clauses passed in are appended as given, so they
 * must carry their own leading " Where".
 */
#include "tickets/salesqueries.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

namespace sales {

QString listSelect()
{
    return QStringLiteral("Select RNo ,CSNO , TKBatch , TKType , TKDscp , TKNoB , TKNoE , TKDateS , TKValidDate , TKCount , "
                          "TKPrice , TKAmt , TKCust , TEL1 , TEL2 , Mobile ,ZIP , ADDR1 , ADDR2 , StoreID , Remark , "
                          "FileDate , UpdDate  From TK_H");
}

QString listSql(const QString& where)
{
    // Rows come in ascending RNo.
    return listSelect() + where + QStringLiteral(" Order By RNo ");
}

QString saleSql(qint64 rno)
{
    return listSelect() + QStringLiteral(" Where RNo = ") + QString::number(rno);
}

bool countRows(const QSqlDatabase& db, const QString& table, const QString& where, long& count, Failure& failure)
{
    qint64 counted = 0;
    if (!sqlexec::countOf(db, QStringLiteral("Select count(*) ") + QStringLiteral("From ") + table + where, counted, failure))
        return false;
    // The count is narrowed to the long the callers pass.
    count = long(counted);
    return true;
}

QString queryTypePickSql()
{
    return QStringLiteral("select Code , dscp from xxcode ") + QStringLiteral(" where Left(codetype,6) = 'TKType'");
}

bool findType(const QSqlDatabase& db, const QString& code, std::optional<TicketType>& type, Failure& failure)
{
    type.reset();
    // Matches any code type whose first six characters are TKType. The code is quoted by QuotStr.
    const QString sql = QStringLiteral(" Select * from xxCode ") + QStringLiteral(" where Left(CodeType,6) = 'TKType' ")
        + QStringLiteral("   and Code = ") + QuotStr(code);
    QSqlQuery query;
    if (!sqlexec::run(db, sql, query, failure))
        return false;
    // When several rows match, only the first one read is used. ProgCode is trimmed, and Remark is
    // copied as stored into `parent`.
    if (query.next())
        type = TicketType{query.value(QStringLiteral("Code")).toString(), query.value(QStringLiteral("Dscp")).toString(),
                          query.value(QStringLiteral("ProgCode")).toString().trimmed(),
                          query.value(QStringLiteral("Remark")).toString()};
    return true;
}

QString storePickSql()
{
    return QStringLiteral("Select StoreID from store order by zoneno , listno  ");
}

}  // namespace sales
