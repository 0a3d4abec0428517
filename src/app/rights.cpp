#include "app/rights.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "app/mainscreen.h"
#include "app/signin.h"
#include "frame/msgcatalog.h"
#include "frame/settingsstore.h"
#include "db/connection.h"
#include "db/connstring.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

#include <QSqlQuery>

namespace {

const QString kHandoffApp = QStringLiteral("SYS");
const QString kHandoffSection = QStringLiteral("QX");
const QString kMenuCntStrKey = QStringLiteral("QXMENUCNTSTR");
const QString kGrpIdKey = QStringLiteral("GrpID");
const QString kUserIdKey = QStringLiteral("UserID");

// A flag column of the current row; a null reads as empty.
QString flagOf(const QSqlQuery& query, const QString& column)
{
    return query.value(column).toString();
}

// The rights row of a group on a program (any application system).
QString rightsRowSql(const QString& grpId, const QString& progId)
{
    return QStringLiteral("Select * from QX_Right ") + QStringLiteral(" Where GrpID = ") + QuotStr(grpId)
        + QStringLiteral(" And ProgID = ") + QuotStr(progId);
}

bool isBuiltInGroup(const QString& grpId, const QString& userId)
{
    return grpId == QStringLiteral("ZWQRM") && userId == QStringLiteral("ZWQRM");
}

}  // namespace

bool SetRight(AppContext& ctx, const QString& progId, QString& msg, MainScreen* screen)
{
    const QString logName = QStringLiteral("SetRight");
    msg.clear();
    ctx.gMenuCntStr = settingsstore::get(kHandoffApp, kHandoffSection, kMenuCntStrKey);
    ctx.gGrpID = settingsstore::get(kHandoffApp, kHandoffSection, kGrpIdKey);
    ctx.gUserID = settingsstore::get(kHandoffApp, kHandoffSection, kUserIdKey);

    // The hand-off is good for one start only; a run that cannot spend it must not go on,
    // or every later start would pass on the same values.
    for (const QString& key : {kMenuCntStrKey, kGrpIdKey, kUserIdKey}) {
        QString problem;
        if (!settingsstore::set(kHandoffApp, kHandoffSection, key, QString(), &problem)) {
            WriteErr(ctx, logName, Failure::of(failurecode::kPathAccess, QStringLiteral("無法清除登入交接資料: ") + problem));
            return false;
        }
    }

    // Without a menu program nobody hands the user over: the program asks for the user itself.
    if (ctx.gUserID.isEmpty() && !hasMenuProgram(ctx) && !SignIn(ctx, msg))
        return false;

    ScopedConnection menu;
    if (!ConnectADO(ctx, ctx.gMenuCntStr, menu.db)) {
        ctx.gMsg =
            QXMSG(ctx, QStringLiteral("Connect_QXMENU_Fail")) + QStringLiteral("\r\n") + connstring::masked(ctx.gMenuCntStr);
        msg = ctx.gMsg;
        ctx.ui->box(BoxIcon::Critical, kAppTitle, ctx.gMsg);
        return false;
    }

    QSqlQuery query;
    Failure failure;
    if (!sqlexec::run(menu.db,
                      QStringLiteral("Select * from QX_User ") + QStringLiteral(" Where UserID = ") + QuotStr(ctx.gUserID), query,
                      failure)) {
        WriteErr(ctx, logName, failure);
        return false;
    }
    if (!query.next()) {
        msg = LocalMsg(ctx, QStringLiteral("ErrorNoUserRec"));
        return false;
    }

    const QString rightSql = QStringLiteral("Select * from QX_Right ") + QStringLiteral(" Where GrpID = ") + QuotStr(ctx.gGrpID)
        + QStringLiteral(" And APID = ") + QuotStr(ctx.gAPID) + QStringLiteral(" And ProgID = ") + QuotStr(progId).toUpper();
    if (!sqlexec::run(menu.db, rightSql, query, failure)) {
        WriteErr(ctx, logName, failure);
        return false;
    }
    if (!query.next()) {
        msg = LocalMsg(ctx, QStringLiteral("ErrorNoRightRec"));
        return false;
    }
    if (flagOf(query, QStringLiteral("RFlag")) == QStringLiteral("N")) {
        msg = LocalMsg(ctx, QStringLiteral("ErrorNoRunRight"));
        return false;
    }

    if (screen) {
        for (const CommandRight right : kCommandRights) {
            const QString column = QString(QLatin1Char(static_cast<char>(right))) + QStringLiteral("Flag");
            if (flagOf(query, column) != QStringLiteral("Y"))
                screen->withholdRight(right);
        }
    }
    return true;
}

bool ChkRight(AppContext& ctx, const QString& grpId, const QString& progId)
{
    if (isBuiltInGroup(ctx.gGrpID, ctx.gUserID))
        return true;
    const QString sql = rightsRowSql(grpId, progId);
    QSqlQuery query;
    Failure failure;
    if (!sqlexec::run(ctx.gConn, sql, query, failure)) {
        WriteErr(ctx, QStringLiteral("ChkRight"), failure);
        return false;
    }
    return query.next() && flagOf(query, QStringLiteral("RFlag")).toUpper() == QStringLiteral("Y");
}

QString ChkRightADUQP(AppContext& ctx, const QString& grpId, const QString& progId, const QString& letter)
{
    if (ctx.gGrpID == QStringLiteral("ZWQRM") || ctx.gGrpID == QStringLiteral("ADMIN"))
        return QStringLiteral("Y");
    ScopedConnection menu;
    if (!ConnectADO(ctx, ctx.gMenuCntStr, menu.db))
        return {};
    const QString sql = rightsRowSql(grpId, progId);
    QSqlQuery query;
    Failure failure;
    if (!sqlexec::run(menu.db, sql, query, failure)) {
        WriteErr(ctx, QStringLiteral("ChkRightADUQP"), failure);
        return {};
    }
    if (!query.next())
        return {};
    const QString upper = letter.toUpper();
    static const QString letters = QStringLiteral("ADUQP");
    if (upper.size() != 1 || !letters.contains(upper))
        return {};
    return flagOf(query, upper + QStringLiteral("Flag")).toUpper();
}
