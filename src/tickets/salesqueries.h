#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The statements of the ticket screens' sales list, query dialog and lookups. The browse list
// is read by the grid loader from the texts below; the rest run here on the given connection.
//
//   QString where;  buildQueryWhere(ctx, dialectOf(ctx.gConn), conditions, fixedLens, where, error);
//   long count = 0; sales::countRows(ctx.gConn, QStringLiteral("TK_H"), where, count, failure);
//   LoadFG(ctx, fgList, sales::listSql(where));
namespace sales {

// The 23 columns of TK_H in list order (column 0 = RNo).
QString listSelect();
// The sales a query clause selects, by record number: the browse list after a query.
QString listSql(const QString& where);
// One sale by its record number: its list row read back after it was recorded or corrected.
QString saleSql(qint64 rno);

// How many rows of `table` the clause selects.
bool countRows(const QSqlDatabase& db, const QString& table, const QString& where, long& count, Failure& failure);

// The ticket types for the code picker: code, name.
QString queryTypePickSql();

// A ticket type of the code table (code types beginning with "TKType").
struct TicketType {
    QString code;
    QString dscp;
    QString progCode;  // the code shown to the clerk, trimmed; may be empty
    QString parent;    // Remark as stored: the type its issue batches stand under; empty for none
};
// The type with this code; `type` stays empty when there is none, which the screens report as
// kUnknownTypeText.
inline const QString kUnknownTypeText = QStringLiteral("查無此票券類別");
bool findType(const QSqlDatabase& db, const QString& code, std::optional<TicketType>& type, Failure& failure);

// The stores for the list picker, by zone and list position.
QString storePickSql();

}  // namespace sales
