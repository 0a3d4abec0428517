#pragma once
#include "values/failure.h"

#include <QString>

// Where the parts of one installation lie: DAT/ with the settings file and the SQLite databases
// and LOG/ with the logs below its home folder, and the program folder with the message
// catalogue. The program folder is the installation's own bin/, which qxadmin fills, or the
// read-only one of a package.
class Installation {
public:
    // An empty `readOnlyProgramDir` gives the installation its own program folder, home/bin.
    explicit Installation(const QString& home, const QString& readOnlyProgramDir = {});

    // The installation of the programs beside qxadmin (resolveHomeLayout), or the one in `home`
    // when it is given.
    static Installation beside(const QString& home = {});

    QString home() const { return m_home; }
    bool ownsProgramFolder() const { return m_readOnlyProgramDir.isEmpty(); }
    QString binDir() const { return ownsProgramFolder() ? m_home + QStringLiteral("/bin") : m_readOnlyProgramDir; }
    QString datDir() const { return m_home + QStringLiteral("/DAT"); }
    QString logDir() const { return m_home + QStringLiteral("/LOG"); }
    QString iniFile() const { return datDir() + QStringLiteral("/QXPARAM.INI"); }
    QString catalogFile() const { return binDir() + QStringLiteral("/QXMSG.db"); }
    QString mainDbFile() const { return datDir() + QStringLiteral("/QX.db"); }
    QString menuDbFile() const { return datDir() + QStringLiteral("/QXMENU.db"); }
    QString mainCntStr() const;
    QString menuCntStr() const;
    // The application system the installation's settings file names (APID), else the one of the
    // user's settings store, else "ZJ".
    QString apid() const;

    // Creates the folders, and the settings file when there is none (an existing one is the
    // installation's own and stays as it is). `menuProgram`: the suite's menu program starts the
    // programs and hands the user over; otherwise they ask for the user themselves. The settings
    // file names the main database and the application system `apid` (a shared installation's
    // programs read them there, not from a user's settings store).
    bool layOut(bool demo, bool menuProgram, const QString& apid, Failure& failure) const;

private:
    QString m_home;
    QString m_readOnlyProgramDir;
};
