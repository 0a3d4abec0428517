#pragma once
#include "values/failure.h"
#include "values/money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The lookups of the entry page: the pickers' statements and the reads that follow a choice.
//
//   frmCode_ShowPick(ctx, lookups::typePickSql(), txtTKType, txtTKDscp, ...);
//   std::optional<Money> price;
//   lookups::readMenuPrice(ctx.gConn, txtTKDscp->text(), price, failure);
//
// The type chosen is read with sales::findType, which the query dialog and the entry check use too.
namespace lookups {

// Ticket types for the code picker: Code, Dscp, Remark, ProgCode in code-table order.
QString typePickSql();
// Customers for the code picker: CustNo, CustName by number.
QString customerPickSql();
// Stores for the list picker: sales::storePickSql, which the query dialog uses too.

// Price1 of the menu item named `itemName` (0 for a null price or one no amount holds); `price`
// stays empty when there is no such item.
bool readMenuPrice(const QSqlDatabase& db, const QString& itemName, std::optional<Money>& price, Failure& failure);

// How to reach a customer; a null column reads as empty text.
struct CustomerContact {
    QString tel1, tel2, mobile, zip, addr1, addr2;
};
// The contact of customer `custNo`; `contact` stays empty when there is no such customer.
bool readCustomer(const QSqlDatabase& db, const QString& custNo, std::optional<CustomerContact>& contact, Failure& failure);

}  // namespace lookups
