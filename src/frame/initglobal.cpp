/*
 * Fills the context's file locations and settings from the PARAM section of the settings file, and
 * supplies the host and login names. InitGlobal reads ctx.programDir and ctx.exeName, so these
 * must be set first. It names the log and error files, and it caps their sizes before anything is
 * written to them.
 */
#include "frame/initglobal.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/settingsstore.h"

#include <QDir>
#include <QSysInfo>
#include <unistd.h>
#include <pwd.h>

QString GetPCName()
{
    return QSysInfo::machineHostName().left(255);
}

QString GetLoginUser()
{
    // $USER comes first. When it is unset, the name comes from the effective user's password
    // entry; an unknown uid leaves the name empty.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) {
        if (const passwd* pw = getpwuid(geteuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    }
    return name.left(255);
}

void InitGlobal(AppContext& ctx, const QString& iniName, const QString& folder)
{
    // Relative paths used later resolve against the program folder.
    QDir::setCurrent(ctx.programDir);
    const QString file = iniName.isEmpty() ? QStringLiteral("QXPARAM.INI") : iniName;
    if (folder.isEmpty()) {
        ctx.gIniFile = ctx.siblingFolder(QStringLiteral("DAT")) + QLatin1Char('/') + file;
        ctx.gLogFile = ctx.siblingFolder(QStringLiteral("LOG")) + QLatin1Char('/') + ctx.exeName + QStringLiteral(".LOG");
        ctx.gErrFile = ctx.siblingFolder(QStringLiteral("LOG")) + QLatin1Char('/') + ctx.exeName + QStringLiteral(".ERR");
    } else {
        ctx.gIniFile = folder + QLatin1Char('/') + file;
        ctx.gLogFile = folder + QLatin1Char('/') + ctx.exeName + QStringLiteral(".LOG");
        ctx.gErrFile = folder + QLatin1Char('/') + ctx.exeName + QStringLiteral(".ERR");
    }
    // The limit is 1000 KB, that is 1,024,000 bytes.
    BackupLogFile(ctx, 1000);
    TrimErrFile(ctx, 1000);

    const auto param = [&](const char* key) { return ReadIni(ctx.gIniFile, QStringLiteral("PARAM"), QString::fromLatin1(key)); };
    const auto orDefault = [](const QString& v, const QString& def) { return v.isEmpty() ? def : v; };
    ctx.gCustName = param("CustName");
    ctx.gCorpName = param("CorpName");
    ctx.gCalendar = orDefault(param("Calendar"), QStringLiteral("YYYY/MM/DD"));
    ctx.gDateSep = orDefault(param("DateSep"), QStringLiteral("/"));
    ctx.gLogoFile = param("LogoFile");
    const QString checkLogo = param("PrintCheckLogo");
    ctx.gPrintCheckLogo =
        checkLogo.isEmpty() ? QString() : ctx.siblingFolder(QStringLiteral("DAT")) + QLatin1Char('/') + checkLogo;
    // The login name is cut to 20 characters before it serves as the default user ID.
    ctx.gUserID = orDefault(param("DefUserID"), GetLoginUser().left(20));
    ctx.gLoginWS = GetPCName();
    ctx.gAmtFmt = orDefault(param("AmtFmt"), QStringLiteral("#,##0"));
    ctx.gCaptionFile = param("CaptionFile");
}
