/*
 * Decides whether a user may run a program and which command buttons stay visible. SetRight reads
 * the sign-in hand-off that the menu program leaves in the settings store into ctx and erases it.
 * It may ask the user to sign in, then checks the user and the group's rights row in the menu
 * database. ChkRight and ChkRightADUQP answer single questions afterwards and depend on the
 * ctx.gGrpID, ctx.gUserID and ctx.gMenuCntStr that SetRight filled in. Failures from the database
 * are written to the error log, and refusals are returned in `msg`.
 */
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
#include "db/menurights.h"

#include <QSqlRecord>

namespace {

const QString kHandoffApp = QStringLiteral("SYS");
const QString kHandoffSection = QStringLiteral("QX");
const QString kMenuCntStrKey = QStringLiteral("QXMENUCNTSTR");
const QString kGrpIdKey = QStringLiteral("GrpID");
const QString kUserIdKey = QStringLiteral("UserID");

// A flag column of a rights row; a null reads as empty.
QString flagOf(const QSqlRecord& row, const QString& column)
{
    return row.value(column).toString();
}

bool isBuiltInGroup(const QString& grpId, const QString& userId)
{
    // ChkRight skips its query only when both group and user are this one, while ChkRightADUQP
    // looks at the group alone and also accepts ADMIN.
    return grpId == QStringLiteral("ZWQRM") && userId == QStringLiteral("ZWQRM");
}

}  // namespace

bool SetRight(AppContext& ctx, const QString& progId, QString& msg, MainScreen* screen)
{
    const QString logName = QStringLiteral("SetRight");
    msg.clear();
    // The values are read into ctx before the loop below empties them in the store.
    ctx.gMenuCntStr = settingsstore::get(kHandoffApp, kHandoffSection, kMenuCntStrKey);
    ctx.gGrpID = settingsstore::get(kHandoffApp, kHandoffSection, kGrpIdKey);
    ctx.gUserID = settingsstore::get(kHandoffApp, kHandoffSection, kUserIdKey);

    // The hand-off is good for one start only; a run that cannot spend it must not go on,
    // or every later start would pass on the same values.
    for (const QString& key : {kMenuCntStrKey, kGrpIdKey, kUserIdKey}) {
        QString problem;
        // A key that cannot be emptied stops the start, with the cause logged under kPathAccess
        // and `msg` left empty.
        if (!settingsstore::set(kHandoffApp, kHandoffSection, key, QString(), &problem)) {
            WriteErr(ctx, logName, Failure::of(failurecode::kPathAccess, QStringLiteral("無法清除登入交接資料: ") + problem));
            return false;
        }
    }

    // In a shared installation whoever runs the program could have written the hand-off into
    // their own settings store, naming another user: the user signs in with a password, always.
    if (ctx.sharedInstallation) {
        // Emptying gUserID makes the condition below always call SignIn.
        ctx.gUserID.clear();
        ctx.gGrpID.clear();
        ctx.gMenuCntStr.clear();
    }
    // Without a menu program nobody hands the user over: the program asks for the user itself.
    if (ctx.gUserID.isEmpty() && (ctx.sharedInstallation || !hasMenuProgram(ctx)) && !SignIn(ctx, msg))
        return false;

    ScopedConnection menu;
    // The message shows the connection text masked, so no password appears on screen.
    if (!ConnectADO(ctx, ctx.gMenuCntStr, menu.db)) {
        ctx.gMsg =
            QXMSG(ctx, QStringLiteral("Connect_QXMENU_Fail")) + QStringLiteral("\r\n") + connstring::masked(ctx.gMenuCntStr);
        msg = ctx.gMsg;
        ctx.ui->box(BoxIcon::Critical, kAppTitle, ctx.gMsg);
        return false;
    }

    Failure failure;
    bool listed = false;
    // Lookup failures are logged and return false with `msg` empty; only a missing user gets a
    // message.
    if (!menurights::userListed(menu.db, ctx.gUserID, listed, failure)) {
        WriteErr(ctx, logName, failure);
        return false;
    }
    if (!listed) {
        msg = LocalMsg(ctx, QStringLiteral("ErrorNoUserRec"));
        return false;
    }

    std::optional<QSqlRecord> row;
    // The rights row is chosen by group, program and ctx.gAPID together.
    if (!menurights::rightsRow(menu.db, ctx.gGrpID, progId, ctx.gAPID, row, failure)) {
        WriteErr(ctx, logName, failure);
        return false;
    }
    if (!row) {
        msg = LocalMsg(ctx, QStringLiteral("ErrorNoRightRec"));
        return false;
    }
    // Only an explicit "N" refuses running: an empty or null RFlag lets the program start, unlike
    // ChkRight, which demands "Y".
    if (flagOf(*row, QStringLiteral("RFlag")) == QStringLiteral("N")) {
        msg = LocalMsg(ctx, QStringLiteral("ErrorNoRunRight"));
        return false;
    }

    if (screen) {
        for (const CommandRight right : kCommandRights) {
            // The enum's letter names the column, e.g. CommandRight::Delete gives "DFlag";
            // anything but an exact "Y", null included, hides those buttons.
            const QString column = QString(QLatin1Char(static_cast<char>(right))) + QStringLiteral("Flag");
            if (flagOf(*row, column) != QStringLiteral("Y"))
                screen->withholdRight(right);
        }
    }
    return true;
}

bool ChkRight(AppContext& ctx, const QString& grpId, const QString& progId)
{
    if (isBuiltInGroup(ctx.gGrpID, ctx.gUserID))
        return true;
    std::optional<QSqlRecord> row;
    Failure failure;
    // Reads from the working connection ctx.gConn rather than the menu database, without the
    // application filter.
    if (!menurights::rightsRow(ctx.gConn, grpId, progId, std::nullopt, row, failure)) {
        WriteErr(ctx, QStringLiteral("ChkRight"), failure);
        return false;
    }
    // A missing row, or an RFlag other than "y"/"Y", refuses.
    return row && flagOf(*row, QStringLiteral("RFlag")).toUpper() == QStringLiteral("Y");
}

QString ChkRightADUQP(AppContext& ctx, const QString& grpId, const QString& progId, const QString& letter)
{
    if (ctx.gGrpID == QStringLiteral("ZWQRM") || ctx.gGrpID == QStringLiteral("ADMIN"))
        return QStringLiteral("Y");
    ScopedConnection menu;
    // A failed connect returns empty without a message or log entry.
    if (!ConnectADO(ctx, ctx.gMenuCntStr, menu.db))
        return {};
    std::optional<QSqlRecord> row;
    Failure failure;
    if (!menurights::rightsRow(menu.db, grpId, progId, std::nullopt, row, failure)) {
        WriteErr(ctx, QStringLiteral("ChkRightADUQP"), failure);
        return {};
    }
    if (!row)
        return {};
    // The letter is checked only after the query, and any case is accepted: "q" reads QFlag, while
    // "X" or "AD" give empty.
    const QString upper = letter.toUpper();
    static const QString letters = QStringLiteral("ADUQP");
    if (upper.size() != 1 || !letters.contains(upper))
        return {};
    // The flag is returned in upper case; a null flag gives empty.
    return flagOf(*row, upper + QStringLiteral("Flag")).toUpper();
}
