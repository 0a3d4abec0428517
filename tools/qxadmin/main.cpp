#include "admincommands.h"
#include "installation.h"
#include "secretinput.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <QTextStream>

namespace {

const char* const kUsage = "usage:\n"
                           "  qxadmin init [--home DIR] [--demo] [--apid ID] [--db-password]\n"
                           "  qxadmin login USER [--group GROUP] [--home DIR]\n"
                           "  qxadmin hq-secrets [--access-code] [--db-password] [--db-port PORT]\n"
                           "  qxadmin hq-outbox\n"
                           "--access-code and --db-password read their secret from standard input, one line each in\n"
                           "that order (asked for without echo on a terminal), never from the command line.\n"
                           "DIR defaults to $QX_HOME, else the parent of qxadmin's folder; the settings store lies in\n"
                           "$XDG_CONFIG_HOME/QX (default ~/.config/QX).\n";

// The words of a command line: options with values, flags, and the remaining operands.
struct CommandLine {
    QMap<QString, QString> values;
    QStringList flags;
    QStringList operands;
};

bool parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions, CommandLine& out,
           QString& error)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (valueOptions.contains(arg)) {
            if (i + 1 >= args.size()) {
                error = arg + QStringLiteral(" needs a value");
                return false;
            }
            out.values.insert(arg, args[++i]);
        } else if (flagOptions.contains(arg)) {
            out.flags << arg;
        } else if (arg.startsWith(QStringLiteral("--"))) {
            error = QStringLiteral("unknown option ") + arg;
            return false;
        } else {
            out.operands << arg;
        }
    }
    return true;
}

std::optional<QString> optionalValue(const CommandLine& cl, const QString& option)
{
    if (!cl.values.contains(option))
        return std::nullopt;
    return cl.values.value(option);
}

// The secret behind a flag, read from standard input when the flag was given; false when the
// flag was given and the input ended first.
bool secretOf(const CommandLine& cl, const QString& flag, const QString& prompt, std::optional<QString>& secret, QString& error)
{
    if (!cl.flags.contains(flag))
        return true;
    secret = readSecret(prompt);
    if (!secret)
        error = QStringLiteral("no value for ") + flag + QStringLiteral(" on standard input");
    return secret.has_value();
}

int run(const QStringList& args, QString& error)
{
    if (args.isEmpty()) {
        error = QStringLiteral("no command given");
        return 2;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    CommandLine cl;
    const auto home = [&] { return cl.values.value(QStringLiteral("--home"), Installation::defaultHome()); };
    if (command == QStringLiteral("init")) {
        if (!parse(rest, {QStringLiteral("--home"), QStringLiteral("--apid")},
                   {QStringLiteral("--demo"), QStringLiteral("--db-password")}, cl, error))
            return 2;
        if (!cl.operands.isEmpty()) {
            error = QStringLiteral("unexpected argument ") + cl.operands.first();
            return 2;
        }
        admincommands::InitOptions options;
        options.home = home();
        options.demo = cl.flags.contains(QStringLiteral("--demo"));
        options.apid = cl.values.value(QStringLiteral("--apid"), options.apid);
        if (!secretOf(cl, QStringLiteral("--db-password"), QStringLiteral("main database password"), options.dbPassword, error))
            return 1;
        return admincommands::init(options, error) ? 0 : 1;
    }
    if (command == QStringLiteral("login")) {
        if (!parse(rest, {QStringLiteral("--home"), QStringLiteral("--group")}, {}, cl, error))
            return 2;
        if (cl.operands.size() != 1) {
            error = QStringLiteral("login takes exactly one user");
            return 2;
        }
        return admincommands::login(home(), cl.operands.first(), cl.values.value(QStringLiteral("--group")), error) ? 0 : 1;
    }
    if (command == QStringLiteral("hq-secrets")) {
        if (!parse(rest, {QStringLiteral("--db-port")}, {QStringLiteral("--access-code"), QStringLiteral("--db-password")}, cl,
                   error))
            return 2;
        if (!cl.operands.isEmpty()) {
            error = QStringLiteral("unexpected argument ") + cl.operands.first();
            return 2;
        }
        std::optional<QString> accessCode;
        std::optional<QString> dbPassword;
        if (!secretOf(cl, QStringLiteral("--access-code"), QStringLiteral("headquarters access code"), accessCode, error)
            || !secretOf(cl, QStringLiteral("--db-password"), QStringLiteral("headquarters database password"), dbPassword,
                         error))
            return 1;
        return admincommands::hqSecrets(accessCode, dbPassword, optionalValue(cl, QStringLiteral("--db-port")), error) ? 0 : 1;
    }
    if (command == QStringLiteral("hq-outbox")) {
        if (!rest.isEmpty()) {
            error = QStringLiteral("unexpected argument ") + rest.first();
            return 2;
        }
        QTextStream out(stdout);
        return admincommands::hqOutbox(out, error) ? 0 : 1;
    }
    error = QStringLiteral("unknown command ") + command;
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString error;
    const int status = run(app.arguments().mid(1), error);
    if (status != 0) {
        QTextStream err(stderr);
        err << "qxadmin: " << error << '\n';
        if (status == 2)
            err << kUsage;
    }
    return status;
}
