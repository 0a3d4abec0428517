/*
 * Builds the SQL of the entry page's pickers, and reads a menu item's price and a customer's
 * contact by key. Each read is one query, of which only the first row is used.
 */
#include "tickets/lookups.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

#include <QSqlQuery>

namespace lookups {

QString typePickSql()
{
    // Left(CodeType,6) matches every code type that begins with TKType, not only the exact one.
    return QStringLiteral("SELECT  Code, Dscp ,Remark , progcode From xxCODE")
        + QStringLiteral(" Where Left(CodeType,6) = 'TKType'") + QStringLiteral(" ORDER BY RNo ");
}

QString customerPickSql()
{
    return QStringLiteral("Select CustNo , CustName From CUST") + QStringLiteral(" Order By CustNo");
}

bool readMenuPrice(const QSqlDatabase& db, const QString& itemName, std::optional<Money>& price, Failure& failure)
{
    // The price is reset first, so it is empty on a failed statement as well as when nothing
    // matches.
    price.reset();
    QSqlQuery query;
    const QString sql = QStringLiteral("Select price1 from menuitem ") + QStringLiteral(" Where ItemName = ") + QuotStr(itemName);
    if (!sqlexec::run(db, sql, query, failure))
        return false;
    if (query.next())
        price = Money::fromColumn(query.value(0));
    return true;
}

bool readCustomer(const QSqlDatabase& db, const QString& custNo, std::optional<CustomerContact>& contact, Failure& failure)
{
    contact.reset();
    QSqlQuery query;
    const QString sql = QStringLiteral("Select custname , tel1 , tel2 , mobile , zip , billaddr1 ,billaddr2 from cust ")
        + QStringLiteral(" Where custno = ") + QuotStr(custNo);
    if (!sqlexec::run(db, sql, query, failure))
        return false;
    if (query.next())
        contact = CustomerContact{query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
                                  query.value(4).toString(), query.value(5).toString(), query.value(6).toString()};
    return true;
}

}  // namespace lookups
