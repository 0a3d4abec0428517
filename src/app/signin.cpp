/*
 * Signs a user in against the menu database when nothing was handed over. The settings file names
 * that database, the interaction layer asks for name and password up to three times, and a
 * password matching the stored hash fills the run identity in the context.
 */
#include "app/signin.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "frame/msgcatalog.h"
#include "frame/passwordhash.h"
#include "frame/settingsstore.h"
#include "db/connection.h"
#include "db/connstring.h"
#include "db/menuusers.h"

namespace {

constexpr int kTries = 3;

QString param(const AppContext& ctx, const QString& key)
{
    return ReadIni(ctx.gIniFile, QStringLiteral("PARAM"), key);
}

}  // namespace

bool hasMenuProgram(const AppContext& ctx)
{
    // Any value but N counts as having a menu program, a missing key included; for example ' n '
    // trims and upper-cases to N and means there is none.
    return param(ctx, QStringLiteral("MenuProgram")).trimmed().toUpper() != QStringLiteral("N");
}

bool SignIn(AppContext& ctx, QString& msg)
{
    const QString logName = QStringLiteral("SignIn");
    msg.clear();
    if (!ctx.ui->canAsk()) {
        msg = QStringLiteral("無法顯示登入視窗");
        return false;
    }
    const QString menuCntStr = param(ctx, QStringLiteral("MenuCntStr"));
    ScopedConnection menu;
    // An empty MenuCntStr is refused before any connect is tried, and the message shows the string
    // only masked.
    if (menuCntStr.isEmpty() || !ConnectADO(ctx, menuCntStr, menu.db)) {
        msg = QXMSG(ctx, QStringLiteral("Connect_QXMENU_Fail")) + QStringLiteral("\r\n") + connstring::masked(menuCntStr);
        return false;
    }
    QString problem;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const std::optional<SignInAnswer> answer = ctx.ui->signIn(problem);
        // An absent answer stops the sign-in at once, without using the remaining tries.
        if (!answer) {
            msg = QStringLiteral("未登入");
            return false;
        }
        std::optional<menuusers::MenuUser> user;
        Failure failure;
        // Only a failed lookup ends the sign-in here; an unknown user is not a failure but an
        // empty `user`, which falls through to the refusal below.
        if (!menuusers::find(menu.db, answer->user, user, failure)) {
            WriteErr(ctx, logName, failure);
            msg = QStringLiteral("無法讀取使用者資料");
            return false;
        }
        if (user && passwordhash::matches(answer->password, user->passwordHash)) {
            ctx.gUserID = user->userId;
            ctx.gGrpID = user->groupId;
            ctx.gMenuCntStr = menuCntStr;
            return true;
        }
        // The record names the user tried, never the password.
        WriteErrLog(ctx, logName, Failure::of(failurecode::kProgram, QStringLiteral("sign-in refused for user ") + answer->user));
        // Shown by the next dialog: after the first miss it reads 3 - 1 = 2 tries left, and after
        // the third miss the loop ends.
        problem = QStringLiteral("使用者代號或密碼錯誤，還可再試 %1 次。").arg(kTries - attempt);
    }
    msg = QStringLiteral("使用者代號或密碼錯誤已達 %1 次").arg(kTries);
    return false;
}
