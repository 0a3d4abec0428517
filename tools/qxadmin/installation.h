#pragma once
#include "frame/failure.h"

#include <QString>

// Where the parts of one installation lie below its home folder: bin/ with the message
// catalogue, DAT/ with the settings file and the SQLite databases, LOG/ with the logs.
class Installation {
public:
    explicit Installation(const QString& home);

    // $QX_HOME, else the parent of the folder that holds qxadmin.
    static QString defaultHome();

    QString home() const { return m_home; }
    QString binDir() const { return m_home + QStringLiteral("/bin"); }
    QString datDir() const { return m_home + QStringLiteral("/DAT"); }
    QString logDir() const { return m_home + QStringLiteral("/LOG"); }
    QString iniFile() const { return datDir() + QStringLiteral("/QXPARAM.INI"); }
    QString catalogFile() const { return binDir() + QStringLiteral("/QXMSG.db"); }
    QString mainDbFile() const { return datDir() + QStringLiteral("/QX.db"); }
    QString menuDbFile() const { return datDir() + QStringLiteral("/QXMENU.db"); }
    QString mainCntStr() const;
    QString menuCntStr() const;

    // Creates the folders, and the settings file when there is none (an existing one is the
    // installation's own and stays as it is).
    bool layOut(bool demo, Failure& failure) const;

private:
    QString m_home;
};
