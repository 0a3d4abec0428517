/*
 * Derives an installation's paths from its home folder and builds SQLite connection strings for
 * its main and menu databases. `apid` looks in the settings file, then the user's settings store,
 * then uses a default. `layOut` creates DAT, LOG and, when the program folder is the
 * installation's own, bin. It then writes the settings file only if none exists.
 */
#include "installation.h"
#include "frame/homelayout.h"
#include "frame/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

QString sqliteCntStr(const QString& file)
{
    // For example, home/DAT/QX.db gives "Provider=SQLite3;Data Source=home/DAT/QX.db".
    return QStringLiteral("Provider=SQLite3;Data Source=") + file;
}

QString settingsText(bool demo, bool menuProgram, const QString& menuCntStr, const QString& mainCntStr, const QString& apid)
{
    // Demo installations get a fixed customer and corporate name; others leave both empty.
    const QString custName = demo ? QStringLiteral("S001") : QString();
    const QString corpName = demo ? QStringLiteral("示範票券股份有限公司") : QString();
    return QStringLiteral("; Settings of this installation, read by the programs at start-up.\n"
                          "[PARAM]\n"
                          "; Customer name; also the store's own id when xxPARAM has no StoreID.\n"
                          "CustName=%1\n"
                          "CorpName=%2\n"
                          "Calendar=YYYY/MM/DD\n"
                          "DateSep=/\n"
                          "AmtFmt=#,##0\n"
                          "; Message catalogue in the program folder.\n"
                          "QXMSG=QXMSG.db\n"
                          "LogoFile=\n"
                          "; Y: the suite's menu program starts the programs and hands over the signed-in user.\n"
                          "; N: there is none; the programs ask for the user and password themselves and check\n"
                          ";    them against the menu database MenuCntStr names.\n"
                          "MenuProgram=%3\n"
                          "MenuCntStr=%4\n"
                          "; The main database and the application system. A shared installation's programs take\n"
                          "; them from here; others from the user's settings store (qxadmin init writes both).\n"
                          "MainCntStr=%5\n"
                          "APID=%6\n")
        .arg(custName, corpName, menuProgram ? QStringLiteral("Y") : QStringLiteral("N"), menuCntStr, mainCntStr, apid);
}

}  // namespace

Installation::Installation(const QString& home, const QString& readOnlyProgramDir)
    : m_home(QDir::cleanPath(QDir(home).absolutePath()))
    , m_readOnlyProgramDir(readOnlyProgramDir)
{}

Installation Installation::beside(const QString& home)
{
    const HomeLayout layout = resolveHomeLayout(QCoreApplication::applicationDirPath());
    // A packaged layout makes its program folder the read-only one; otherwise the installation
    // uses home/bin.
    return Installation(home.isEmpty() ? layout.home : home, layout.packaged ? layout.programDir : QString());
}

QString Installation::mainCntStr() const
{
    return sqliteCntStr(mainDbFile());
}

QString Installation::menuCntStr() const
{
    return sqliteCntStr(menuDbFile());
}

QString Installation::apid() const
{
    // A value of only blanks counts as missing.
    QString apid = ReadIni(iniFile(), QStringLiteral("PARAM"), QStringLiteral("APID")).trimmed();
    if (apid.isEmpty())
        apid = settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("APID"));
    return apid.isEmpty() ? QStringLiteral("ZJ") : apid;
}

bool Installation::layOut(bool demo, bool menuProgram, const QString& apid, Failure& failure) const
{
    QStringList folders{datDir(), logDir()};
    // A package's read-only program folder is never created here.
    if (ownsProgramFolder())
        folders << binDir();
    for (const QString& dir : folders) {
        if (!QDir().mkpath(dir)) {
            failure = Failure::of(failurecode::kPathAccess, QStringLiteral("cannot create the folder ") + dir);
            return false;
        }
    }
    // An existing file returns at once, so `demo`, `menuProgram` and `apid` then have no effect.
    if (QFileInfo::exists(iniFile()))
        return true;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial settings file.
    QSaveFile ini(iniFile());
    if (!ini.open(QIODevice::WriteOnly)
        || ini.write(settingsText(demo, menuProgram, menuCntStr(), mainCntStr(), apid).toUtf8()) < 0 || !ini.commit()) {
        failure = Failure::of(failurecode::kPathAccess,
                              QStringLiteral("cannot write ") + iniFile() + QStringLiteral(": ") + ini.errorString());
        return false;
    }
    return true;
}
