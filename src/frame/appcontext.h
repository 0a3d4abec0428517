#pragma once
#include "values/datetext.h"
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class Interaction;
class MsgCatalog;
Interaction& silentInteraction();  // frame/silentinteraction.h

// The program's run-wide state: settings, run identity and the shared connection. Start-up creates one and hands it to whoever
// needs it; tests make their own.
class AppContext {
public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Where the program lives (see resolveHomeLayout): programDir holds what the program only reads,
    // homeDir holds DAT/ and LOG/.
    // exeName is the executable's base name ("QM305").
    QString programDir;
    QString homeDir;
    QString exeName = QStringLiteral("QM305");
    // The home is a shared installation (isSharedHome): its own settings file names the main
    // database and the application system, the per-user settings store does not, and users
    // always sign in with their password (no hand-off is taken).
    bool sharedInstallation = false;
    // The installation's settings file, DAT/QXPARAM.INI below the home.
    QString installationIniFile() const { return siblingFolder(QStringLiteral("DAT")) + QStringLiteral("/QXPARAM.INI"); }

    // Settings file values.
    QString gIniFile, gLogFile, gErrFile;
    QString gCustName, gCorpName, gCalendar = QStringLiteral("YYYY/MM/DD"), gDateSep = QStringLiteral("/");
    DateStyle dateStyle() const { return {gCalendar, gDateSep}; }
    QString gLogoFile, gPrintCheckLogo, gAmtFmt = QStringLiteral("#,##0"), gCaptionFile;

    // Run identity.
    QString gUserID, gGrpID, gLoginWS, gAPID, gMenuCntStr;

    // Connection.
    QString gCntStr;
    QString gDBPwd;
    QSqlDatabase gConn;
    // Whether any network connection is alive; empty asks the system. A refused connection
    // is explained by it.
    std::function<bool()> networkAlive;

    // Store options.
    QString gStoreID, gCustApp;

    // Text of the last failure or notice; records affected by the last DelByRNo.
    QString gMsg;
    long gAffected = 0;

    // The message catalogue; absent until opened.
    std::unique_ptr<MsgCatalog> msgCatalog;

    // The modal dialogs; the program installs the Qt one, tests a scripted one. Never null: without
    // either it is the silent one, which shows nothing.
    Interaction* ui = &silentInteraction();
    // No clerk reads the boxes (a service writing them to its log): a failure is shown as its
    // whole record, never as the advice for a clerk.
    bool unattended = false;

    // A headquarters installation runs under the application system "ZHQ" (in any case).
    bool isHeadquarters() const { return gAPID.toUpper() == QStringLiteral("ZHQ"); }

    // Folder for the per-user settings store ($XDG_CONFIG_HOME/QX).
    static QString settingsFolder();
    // Folder for the user's own working files ($XDG_DATA_HOME/QX): the program folder may be read-only.
    static QString dataFolder();
    // A folder in the installation's home: DAT or LOG.
    QString siblingFolder(const QString& name) const;

    // Ends the run with `status`: 0 when the user leaves, 1 when the run is refused. Before the
    // event loop runs there is nothing to leave, so start-up stops at the request and main()
    // returns the status; once the loop runs it is left at once. The first request counts.
    void endProgram(int status);
    bool ending() const { return m_endStatus.has_value(); }
    int exitStatus() const { return m_endStatus.value_or(0); }

private:
    std::optional<int> m_endStatus;
};
