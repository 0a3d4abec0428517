#pragma once
#include <QString>
#include <optional>

class QTextStream;

// The commands of qxadmin. Each returns false with a one-line reason in `error`.
namespace admincommands {

struct InitOptions {
    QString home;
    bool demo = false;
    QString apid = QStringLiteral("ZJ");
    std::optional<QString> dbPassword;  // main database password; kept when not given
};

// Lays out an installation (folders, settings file, message catalogue, main and menu
// databases) and points the per-user settings store at it; with `demo`, adds demo data.
// Running it again keeps what is there.
bool init(const InitOptions& options, QString& error);

// Writes the user hand-off the menu program leaves for the programs it starts. The group
// defaults to the user's group in the menu database.
bool login(const QString& home, const QString& user, const QString& group, QString& error);

// Stores the headquarters access code (four digits) and database password, scrambled, and the
// port of the headquarters database server (1..65535).
bool hqSecrets(const std::optional<QString>& accessCode, const std::optional<QString>& dbPassword,
               const std::optional<QString>& dbPort, QString& error);

// Lists the announcements the main database of this user's installation keeps for headquarters,
// oldest first: one tab-separated line each under a title line.
bool hqOutbox(QTextStream& out, QString& error);

}  // namespace admincommands
