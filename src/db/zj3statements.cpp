/*
 * Picks the text of the store initialiser's kind-dependent statements from the Dialect. PostgreSQL
 * gets its own spellings, and every other kind gets the nvarchar forms.
 */
#include "db/zj3statements.h"
#include "db/dialect.h"

namespace zj3statements {

QString easyCardPayType(const Dialect& dialect)
{
    // On PostgreSQL CodeType is compared in upper case, so any spelling of PayType matches; the
    // other kinds compare it as written.
    return QStringLiteral(" Select * From xxCode ")
        + (dialect.isPostgres() ? QStringLiteral(" WHERE upper(CodeType) = 'PAYTYPE' ")
                                : QStringLiteral(" WHERE CodeType = 'PayType' "))
        + QStringLiteral(" And Dscp = '悠遊卡' ");
}

ColumnUpgrades columnUpgrades(const Dialect& dialect)
{
    ColumnUpgrades u;
    // Where 1 <> 1 returns no rows, so a probe tells whether the table or column exists only by
    // succeeding or failing.
    u.vipPointProbe = QStringLiteral("Select * from vippointi ") + QStringLiteral(" Where 1 <> 1 ");
    u.oldVipNoProbe = QStringLiteral("Select oldvipno from vippointi ") + QStringLiteral(" Where 1 <> 1 ");
    if (dialect.isPostgres()) {
        // PostgreSQL changes a column's type with ALTER COLUMN ... TYPE and leaves its nullability
        // alone; the other form states NULL again together with the type.
        u.alterBefore = {QStringLiteral("Alter Table MATLIST Alter Column MatType TYPE Varchar(20) ")};
        u.addOldVipNo = QStringLiteral("ALTER TABLE vippointi ADD COLUMN oldvipno varchar(15) NULL");
        u.alterAfter = {QStringLiteral("Alter Table vcardlog Alter Column cardno TYPE varchar(30) "),
                        QStringLiteral("Alter Table vcardlog Alter Column remark TYPE varchar(120) ")};
    } else {
        u.alterBefore = {QStringLiteral("Alter Table MATLIST Alter Column MatType NVarchar(20) NULL ")};
        u.addOldVipNo = QStringLiteral("ALTER TABLE VIPPointI ADD OldVIPNo nvarChar(15) NULL ");
        u.alterAfter = {QStringLiteral("Alter Table vcardlog Alter Column cardno nvarchar(30) NULL"),
                        QStringLiteral("Alter Table vcardlog Alter Column remark nvarchar(120) NULL")};
    }
    return u;
}

}  // namespace zj3statements
