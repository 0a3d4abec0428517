#include "installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString sqliteCntStr(const QString& file)
{
    return QStringLiteral("Provider=SQLite3;Data Source=") + file;
}

QString settingsText(bool demo)
{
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
                          "LogoFile=\n")
        .arg(custName, corpName);
}

}  // namespace

Installation::Installation(const QString& home)
    : m_home(QDir::cleanPath(QDir(home).absolutePath()))
{}

QString Installation::defaultHome()
{
    const QString home = qEnvironmentVariable("QX_HOME");
    if (!home.isEmpty())
        return home;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/..");
}

QString Installation::mainCntStr() const
{
    return sqliteCntStr(mainDbFile());
}

QString Installation::menuCntStr() const
{
    return sqliteCntStr(menuDbFile());
}

bool Installation::layOut(bool demo, Failure& failure) const
{
    for (const QString& dir : {binDir(), datDir(), logDir()}) {
        if (!QDir().mkpath(dir)) {
            failure = Failure::of(75, QStringLiteral("cannot create the folder ") + dir);
            return false;
        }
    }
    if (QFileInfo::exists(iniFile()))
        return true;
    QSaveFile ini(iniFile());
    if (!ini.open(QIODevice::WriteOnly) || ini.write(settingsText(demo).toUtf8()) < 0 || !ini.commit()) {
        failure = Failure::of(75, QStringLiteral("cannot write ") + iniFile() + QStringLiteral(": ") + ini.errorString());
        return false;
    }
    return true;
}
