#pragma once
#include <QString>
#include <optional>

class AppContext;
class Installation;
class QTextStream;

// The commands of qxadmin. Each returns false with a one-line reason in `error`.
namespace admincommands {

struct InitOptions {
    bool demo = false;
    // The suite's menu program starts the programs; without it they ask for the user themselves.
    bool menuProgram = false;
    // A shared installation: owned by root and `group`, usable by the group's members only.
    bool system = false;
    // Demo data (and the demo user with every right) in a shared installation's live databases:
    // only when asked for in so many words.
    bool demoIntoLiveData = false;
    QString group = QStringLiteral("qm305");
    QString apid = QStringLiteral("ZJ");
    std::optional<QString> dbPassword;  // main database password; kept when not given
};

// Lays out an installation (folders, settings file, message catalogue, main and menu
// databases) and points the per-user settings store at it; with `demo`, adds demo data.
// Running it again keeps what is there. A shared installation (`system`) signs its users in
// itself (no menu program) and takes demo data only with `demoIntoLiveData`; any other is made
// private to its user (folders 0700, files 0600).
bool init(const Installation& installation, const InitOptions& options, QString& error);

// Opens the main database the program itself opens for this user into ctx.gConn.
bool openMain(AppContext& ctx, QString& error);

// Writes the message catalogue the programs read into `file` (a package ships it).
bool catalogue(const QString& file, QString& error);

// Writes the user hand-off the menu program leaves for the programs it starts. The group
// defaults to the user's group in the menu database.
bool login(const Installation& installation, const QString& user, const QString& group, QString& error);

// Stores the headquarters access code (four digits) and database password, scrambled, and the
// port of the headquarters database server (1..65535).
bool hqSecrets(const std::optional<QString>& accessCode, const std::optional<QString>& dbPassword,
               const std::optional<QString>& dbPort, QString& error);

// Lists the announcements the main database of this user's installation keeps for headquarters:
// the refused ones, then those waiting to be sent, oldest first, one tab-separated line each under
// a title line.
bool hqOutbox(QTextStream& out, QString& error);
// Puts refused announcement `seqNo` (with the other refused ones of its sale) back among those
// sent to headquarters, and writes them.
bool hqOutboxRetry(qint64 seqNo, QTextStream& out, QString& error);
// Takes announcement `seqNo` out for good (one headquarters keeps refusing) after asking on
// standard input unless `confirmed`, logs it in the application log and writes what was taken out.
bool hqOutboxDiscard(qint64 seqNo, bool confirmed, QTextStream& out, QString& error);

}  // namespace admincommands
