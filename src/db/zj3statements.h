#pragma once
#include <QString>
#include <QStringList>

struct Dialect;

// The statements of the store initialiser whose text depends on the database kind.
namespace zj3statements {

// The xxCode rows of payment type "悠遊卡".
QString easyCardPayType(const Dialect& dialect);

// Column changes of store tables made at every start; each may fail harmlessly.
struct ColumnUpgrades {
    QStringList alterBefore;  // run before the vippointi check
    QString vipPointProbe;    // must run...
    QString oldVipNoProbe;    // ...while this one fails, for addOldVipNo to run
    QString addOldVipNo;
    QStringList alterAfter;
};
ColumnUpgrades columnUpgrades(const Dialect& dialect);

}  // namespace zj3statements
