/*
 * Runs the qxadmin command-line tool. main answers a lone --help, -h or --version itself and hands
 * every other command line to run, which branches on the first word. Each branch passes the
 * remaining words to parse with its own value options and flags, checks the operands, reads any
 * secret from standard input and calls the matching command function. A return of 0 means done, 1
 * means failed and 2 means wrong usage; main prints the error, and for 2 also kUsage, to standard
 * error. Commands that reach the main database through QX_HOME need useHome to run first; the
 * others pass an Installation built from --home.
 */
#include "admincommands.h"
#include "backupcommands.h"
#include "batchcommands.h"
#include "hqlinkcommands.h"
#include "installation.h"
#include "reconcilecommands.h"
#include "rightscommands.h"
#include "secretinput.h"
#include "usercommands.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTextStream>

namespace {

// Printed for --help and again after every wrong-usage error. QX_SYSTEM_HOME is pasted between
// string literals, so it must expand to a string literal.
const char* const kUsage = "usage:\n"
                           "  qxadmin init [--home DIR] [--demo] [--menu-program] [--apid ID] [--db-password]\n"
                           "  qxadmin init --system [--home DIR] [--group GROUP] [--demo --demo-into-live-data] [--apid ID]\n"
                           "  qxadmin user add USER (--role clerk|manager | --group GROUP) [--home DIR]\n"
                           "  qxadmin user passwd USER [--group GROUP] [--home DIR]\n"
                           "  qxadmin user remove USER [--home DIR]\n"
                           "  qxadmin rights [set GROUP LETTERS] [--home DIR]\n"
                           "  qxadmin login USER [--group GROUP] [--home DIR]\n"
                           "  qxadmin hq-secrets [--access-code] [--db-password] [--db-port PORT]\n"
                           "  qxadmin hq-link [--store STORE --cert FILE [--host ADDRESS] | --remove] [--home DIR]\n"
                           "  qxadmin batch add CSNO --type TYPE [--name NAME] --first NO --last NO --valid DATE [--home DIR]\n"
                           "  qxadmin hq-outbox [retry SEQNO | discard SEQNO [--yes]] [--home DIR]\n"
                           "  qxadmin hq-reconcile [--from DATE] [--to DATE] [--pull] [--repair] [--port PORT] [--home DIR]\n"
                           "  qxadmin backup [--home DIR] [--to FOLDER] [--keep N]\n"
                           "  qxadmin restore GENERATION [--home DIR]\n"
                           "  qxadmin catalogue FILE\n"
                           "  qxadmin --help | --version\n"
                           "Passwords and secrets are read from standard input, one line each (asked for without echo on\n"
                           "a terminal), never from the command line.\n"
                           "DIR defaults to $QX_HOME; else, installed as a package, to the home the settings store names\n"
                           "or $XDG_DATA_HOME/qm305 (~/.local/share/qm305); else to the parent of qxadmin's folder.\n"
                           "--system defaults DIR to " QX_SYSTEM_HOME " and GROUP to qm305 (run as root).\n"
                           "Roles: clerk (group CLERK, rights RAUQP), manager (group MANAGER, RADUQP); rights letters:\n"
                           "R run, A add, D delete, U update, Q query, P print.\n"
                           "backup writes a new generation folder into FOLDER (default DIR/BAK) and keeps the newest N\n"
                           "(default 7); restore puts the databases of one such folder back.\n"
                           "The settings store lies in $XDG_CONFIG_HOME/QX (default ~/.config/QX).\n"
                           "Exit status: 0 done, 1 failed, 2 wrong usage.\n";

// The words of a command line: options with values, flags, and the remaining operands.
struct CommandLine {
    // Option to value. A repeated option keeps only its last value, because QMap::insert replaces
    // an existing key.
    QMap<QString, QString> values;
    // A flag given twice is stored twice; callers only test whether it is present.
    QStringList flags;
    // Words that are neither known options nor start with "--", in the order given; single-dash
    // words such as "-x" end up here.
    QStringList operands;
};

// Walks the words once and appends to `out` without clearing it. A value option takes the next
// word whatever it is, so "--home --demo" makes "--demo" the home. Any other word starting with
// "--" fails, and callers turn that into status 2.
bool parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions, CommandLine& out,
           QString& error)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (valueOptions.contains(arg)) {
            // A value option given as the last word has nothing to take.
            if (i + 1 >= args.size()) {
                error = arg + QStringLiteral(" needs a value");
                return false;
            }
            // The pre-increment skips the value so it is not read again as an option or operand.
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

// Keeps an absent option (nullopt) apart from one given with an empty value, which gives an empty
// string.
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
    // When the flag is absent, `secret` is left as it was and the call succeeds.
    if (!cl.flags.contains(flag))
        return true;
    secret = readSecret(prompt);
    if (!secret)
        error = QStringLiteral("no value for ") + flag + QStringLiteral(" on standard input");
    return secret.has_value();
}

// Commands that open the installation's main database find it as the programs do, through QX_HOME; --home names it.
void useHome(const CommandLine& cl)
{
    // Only a given --home overrides QX_HOME; otherwise the inherited environment value stays.
    // encodeName turns the path into the file-system encoding.
    if (cl.values.contains(QStringLiteral("--home")))
        qputenv("QX_HOME", QFile::encodeName(cl.values.value(QStringLiteral("--home"))));
}

// qxadmin user add|passwd|remove USER [--group G] [--home DIR]
int userCommand(const QStringList& args, QString& error)
{
    // Returns 2 for usage errors and 1 when the action itself fails or no password arrives.
    CommandLine cl;
    if (!parse(args, {QStringLiteral("--home"), QStringLiteral("--group"), QStringLiteral("--role")}, {}, cl, error))
        return 2;
    // Exactly an action and one user; "user add alice bob" is refused.
    if (cl.operands.size() != 2) {
        error = QStringLiteral("user takes an action (add, passwd or remove) and one user");
        return 2;
    }
    std::optional<rightscommands::Role> role;
    // --role is checked before the action: it must name a known role, the action must be add, and
    // --group must be absent. So "user passwd alice --role clerk" gives 2.
    if (cl.values.contains(QStringLiteral("--role"))) {
        role = rightscommands::role(cl.values.value(QStringLiteral("--role")));
        if (!role || cl.operands[0] != QStringLiteral("add") || cl.values.contains(QStringLiteral("--group"))) {
            error = QStringLiteral("--role belongs to user add, instead of --group, and is one of: ")
                + rightscommands::roleNames().join(QStringLiteral(", "));
            return 2;
        }
    }
    const QString action = cl.operands[0];
    const QString user = cl.operands[1];
    const QString group = cl.values.value(QStringLiteral("--group"));
    // Without --home an empty string is passed, and Installation::beside picks the default home.
    const Installation installation = Installation::beside(cl.values.value(QStringLiteral("--home")));
    // remove is handled before the password read, so it takes nothing from standard input.
    if (action == QStringLiteral("remove")) {
        if (cl.values.contains(QStringLiteral("--group"))) {
            error = QStringLiteral("user remove takes no --group");
            return 2;
        }
        return usercommands::remove(installation, user, error) ? 0 : 1;
    }
    // An unknown action is rejected before the password read, so a usage error consumes no input
    // line.
    if (action != QStringLiteral("add") && action != QStringLiteral("passwd")) {
        error = QStringLiteral("unknown user action ") + action;
        return 2;
    }
    // "--group ''" counts as missing, because only an empty group is tested.
    if (action == QStringLiteral("add") && group.isEmpty() && !role) {
        error = QStringLiteral("user add needs --role or --group");
        return 2;
    }
    // Read only after every usage check has passed. An ended input is a failure (1), not wrong
    // usage.
    const std::optional<QString> password = readSecret(QStringLiteral("password for ") + user);
    if (!password) {
        error = QStringLiteral("no password on standard input");
        return 1;
    }
    // add receives the role, which may be empty when --group is used. passwd receives only the
    // group, which may be empty.
    const bool done = action == QStringLiteral("add") ? usercommands::add(installation, user, group, role, *password, error)
                                                      : usercommands::changePassword(installation, user, group, *password, error);
    return done ? 0 : 1;
}

// qxadmin rights [set GROUP LETTERS] [--home DIR]
int rightsCommand(const QStringList& args, QString& error)
{
    // Only --home is an option here; every other word is an operand.
    CommandLine cl;
    if (!parse(args, {QStringLiteral("--home")}, {}, cl, error))
        return 2;
    const Installation installation = Installation::beside(cl.values.value(QStringLiteral("--home")));
    QTextStream out(stdout);
    // With no operands the grants are listed.
    if (cl.operands.isEmpty())
        return rightscommands::list(installation, out, error) ? 0 : 1;
    // "rights set CLERK", with one operand missing, is wrong usage.
    if (cl.operands.size() != 3 || cl.operands[0] != QStringLiteral("set")) {
        error = QStringLiteral("rights takes nothing (to list them) or set GROUP LETTERS");
        return 2;
    }
    return rightscommands::set(installation, cl.operands[1], cl.operands[2], error) ? 0 : 1;
}

// Each branch fills the shared `cl` with its own parse before using it.
int run(const QStringList& args, QString& error)
{
    if (args.isEmpty()) {
        error = QStringLiteral("no command given");
        return 2;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    CommandLine cl;
    // Captures `cl` by reference, so it reads --home as the current branch's parse left it. Called
    // before that parse, it would see no --home.
    const auto installation = [&] { return Installation::beside(cl.values.value(QStringLiteral("--home"))); };
    if (command == QStringLiteral("init")) {
        if (!parse(rest, {QStringLiteral("--home"), QStringLiteral("--apid"), QStringLiteral("--group")},
                   {QStringLiteral("--demo"), QStringLiteral("--db-password"), QStringLiteral("--menu-program"),
                    QStringLiteral("--system"), QStringLiteral("--demo-into-live-data")},
                   cl, error))
            return 2;
        if (!cl.operands.isEmpty()) {
            error = QStringLiteral("unexpected argument ") + cl.operands.first();
            return 2;
        }
        admincommands::InitOptions options;
        options.system = cl.flags.contains(QStringLiteral("--system"));
        // --group is accepted only together with --system.
        if (cl.values.contains(QStringLiteral("--group")) && !options.system) {
            error = QStringLiteral("--group belongs to --system");
            return 2;
        }
        options.demo = cl.flags.contains(QStringLiteral("--demo"));
        options.demoIntoLiveData = cl.flags.contains(QStringLiteral("--demo-into-live-data"));
        options.menuProgram = cl.flags.contains(QStringLiteral("--menu-program"));
        // The second argument keeps InitOptions' own default when the option is absent; the next
        // line does the same for the group.
        options.apid = cl.values.value(QStringLiteral("--apid"), options.apid);
        options.group = cl.values.value(QStringLiteral("--group"), options.group);
        // The password is read only after all option checks. Input that ends early gives status 1.
        if (!secretOf(cl, QStringLiteral("--db-password"), QStringLiteral("main database password"), options.dbPassword, error))
            return 1;
        const QString systemHome = QStringLiteral(QX_SYSTEM_HOME);
        // With --system an absent --home falls back to QX_SYSTEM_HOME; otherwise the usual lookup
        // applies.
        const Installation target =
            options.system ? Installation::beside(cl.values.value(QStringLiteral("--home"), systemHome)) : installation();
        if (!admincommands::init(target, options, error))
            return 1;
        // Reports which kind of installation was made and where it lies.
        QTextStream(stdout) << (options.system
                                    ? QStringLiteral("shared installation (group ") + options.group + QStringLiteral("): ")
                                    : QStringLiteral("installation (private to its user): "))
                            << target.home() << '\n';
        return 0;
    }
    if (command == QStringLiteral("catalogue")) {
        // rest is not parsed here, so any word starting with "--" is refused and exactly one word
        // must remain.
        if (rest.size() != 1 || rest.first().startsWith(QStringLiteral("--"))) {
            error = QStringLiteral("catalogue takes exactly one file");
            return 2;
        }
        return admincommands::catalogue(rest.first(), error) ? 0 : 1;
    }
    if (command == QStringLiteral("user"))
        return userCommand(rest, error);
    if (command == QStringLiteral("rights"))
        return rightsCommand(rest, error);
    if (command == QStringLiteral("login")) {
        // login gives the optional --group to admincommands::login as given, possibly empty.
        if (!parse(rest, {QStringLiteral("--home"), QStringLiteral("--group")}, {}, cl, error))
            return 2;
        if (cl.operands.size() != 1) {
            error = QStringLiteral("login takes exactly one user");
            return 2;
        }
        return admincommands::login(installation(), cl.operands.first(), cl.values.value(QStringLiteral("--group")), error) ? 0
                                                                                                                            : 1;
    }
    if (command == QStringLiteral("hq-secrets")) {
        // No --home: this command takes no installation.
        if (!parse(rest, {QStringLiteral("--db-port")}, {QStringLiteral("--access-code"), QStringLiteral("--db-password")}, cl,
                   error))
            return 2;
        if (!cl.operands.isEmpty()) {
            error = QStringLiteral("unexpected argument ") + cl.operands.first();
            return 2;
        }
        std::optional<QString> accessCode;
        std::optional<QString> dbPassword;
        // The access code is read before the database password, so with both flags the input lines
        // must come in that order. If the first read fails, the second is not tried.
        if (!secretOf(cl, QStringLiteral("--access-code"), QStringLiteral("headquarters access code"), accessCode, error)
            || !secretOf(cl, QStringLiteral("--db-password"), QStringLiteral("headquarters database password"), dbPassword,
                         error))
            return 1;
        // The port is nullopt when --db-port is absent and an empty string when it was given
        // empty.
        return admincommands::hqSecrets(accessCode, dbPassword, optionalValue(cl, QStringLiteral("--db-port")), error) ? 0 : 1;
    }
    if (command == QStringLiteral("batch")) {
        if (!parse(rest,
                   {QStringLiteral("--home"), QStringLiteral("--type"), QStringLiteral("--name"), QStringLiteral("--first"),
                    QStringLiteral("--last"), QStringLiteral("--valid")},
                   {}, cl, error))
            return 2;
        if (cl.operands.size() != 2 || cl.operands.first() != QStringLiteral("add")) {
            error = QStringLiteral("batch add takes the batch's number");
            return 2;
        }
        // batchcommands::add takes no installation, so QX_HOME must be set before it opens the
        // main database.
        useHome(cl);
        IssueBatch batch;
        // The number and name are trimmed, and the type is also uppercased: "--type ab " becomes
        // "AB".
        batch.csno = cl.operands[1].trimmed();
        batch.type = cl.values.value(QStringLiteral("--type")).trimmed().toUpper();
        batch.name = cl.values.value(QStringLiteral("--name")).trimmed();
        // Built from the raw text even when the option is missing; checking the range is left to
        // batchcommands::add.
        batch.first = TicketNo(cl.values.value(QStringLiteral("--first")));
        batch.last = TicketNo(cl.values.value(QStringLiteral("--last")));
        // A missing or malformed --valid gives an invalid QDate, which is passed on unchanged.
        batch.validUntil = QDate::fromString(cl.values.value(QStringLiteral("--valid")), QStringLiteral("yyyy-MM-dd"));
        QTextStream out(stdout);
        return batchcommands::add(batch, out, error) ? 0 : 1;
    }
    if (command == QStringLiteral("hq-link")) {
        if (!parse(rest,
                   {QStringLiteral("--home"), QStringLiteral("--store"), QStringLiteral("--cert"), QStringLiteral("--host")},
                   {QStringLiteral("--remove")}, cl, error))
            return 2;
        useHome(cl);
        // True when either option is given; the check below then demands both.
        const bool setting = cl.values.contains(QStringLiteral("--store")) || cl.values.contains(QStringLiteral("--cert"));
        const bool removing = cl.flags.contains(QStringLiteral("--remove"));
        // For example "--store S --remove" and "--store S" without --cert both give 2, as does any
        // operand.
        if (!cl.operands.isEmpty() || (setting && removing)
            || (setting && !(cl.values.contains(QStringLiteral("--store")) && cl.values.contains(QStringLiteral("--cert"))))) {
            error = QStringLiteral("hq-link takes --store and --cert together, or --remove, or nothing");
            return 2;
        }
        QTextStream out(stdout);
        // Removing, showing and setting are chosen in that order; only setting reads the store
        // secret.
        if (removing)
            return hqlinkcommands::remove(installation(), out, error) ? 0 : 1;
        if (!setting)
            return hqlinkcommands::show(installation(), out, error) ? 0 : 1;
        const std::optional<QString> secret = readSecret(QStringLiteral("store secret"));
        if (!secret) {
            error = QStringLiteral("no store secret on standard input");
            return 1;
        }
        // The secret is trimmed, so surrounding spaces or a trailing carriage return do not reach
        // the link settings.
        return hqlinkcommands::set(installation(), cl.values.value(QStringLiteral("--store")),
                                   cl.values.value(QStringLiteral("--cert")), cl.values.value(QStringLiteral("--host")),
                                   secret->trimmed(), out, error)
            ? 0
            : 1;
    }
    if (command == QStringLiteral("hq-outbox")) {
        QTextStream out(stdout);
        if (!parse(rest, {QStringLiteral("--home")}, {QStringLiteral("--yes")}, cl, error))
            return 2;
        useHome(cl);
        // With no words at all, the outbox is listed.
        if (cl.operands.isEmpty() && cl.flags.isEmpty())
            return admincommands::hqOutbox(out, error) ? 0 : 1;
        const QString action = cl.operands.value(0);
        bool number = false;
        // The number is parsed only when exactly two operands are given; otherwise `number` stays
        // false and the command falls through to the usage error.
        const qint64 seqNo = cl.operands.size() == 2 ? cl.operands[1].toLongLong(&number) : 0;
        // retry refuses any flag, while discard passes --yes on as its confirmation.
        if (action == QStringLiteral("retry") && number && seqNo > 0 && cl.flags.isEmpty())
            return admincommands::hqOutboxRetry(seqNo, out, error) ? 0 : 1;
        if (action == QStringLiteral("discard") && number && seqNo > 0)
            return admincommands::hqOutboxDiscard(seqNo, cl.flags.contains(QStringLiteral("--yes")), out, error) ? 0 : 1;
        // For "hq-outbox --yes" alone the action is empty, so the error names the flag instead.
        error = action == QStringLiteral("retry") || action == QStringLiteral("discard")
            ? action + QStringLiteral(" needs the number of one announcement")
            : QStringLiteral("unexpected argument ") + (action.isEmpty() ? cl.flags.value(0) : action);
        return 2;
    }
    if (command == QStringLiteral("hq-reconcile")) {
        if (!parse(rest, {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--port"), QStringLiteral("--home")},
                   {QStringLiteral("--repair"), QStringLiteral("--pull")}, cl, error))
            return 2;
        useHome(cl);
        reconcilecommands::ReconcileOptions options;
        options.repair = cl.flags.contains(QStringLiteral("--repair"));
        options.pull = cl.flags.contains(QStringLiteral("--pull"));
        options.port = cl.values.value(QStringLiteral("--port"));
        // An absent option gives an empty string and so a null date, which ReconcileOptions reads
        // as an open end.
        options.from = QDate::fromString(cl.values.value(QStringLiteral("--from")), QStringLiteral("yyyy-MM-dd"));
        options.to = QDate::fromString(cl.values.value(QStringLiteral("--to")), QStringLiteral("yyyy-MM-dd"));
        // Only a date that was given but failed to parse as yyyy-MM-dd is refused. When there are
        // operands as well, their message wins.
        if (!cl.operands.isEmpty() || (cl.values.contains(QStringLiteral("--from")) && !options.from.isValid())
            || (cl.values.contains(QStringLiteral("--to")) && !options.to.isValid())) {
            error = cl.operands.isEmpty() ? QStringLiteral("--from and --to take a date as yyyy-MM-dd")
                                          : QStringLiteral("unexpected argument ") + cl.operands.first();
            return 2;
        }
        QTextStream out(stdout);
        return reconcilecommands::hqReconcile(options, out, error) ? 0 : 1;
    }
    if (command == QStringLiteral("backup")) {
        if (!parse(rest, {QStringLiteral("--home"), QStringLiteral("--to"), QStringLiteral("--keep")}, {}, cl, error))
            return 2;
        // The default is turned into text so it goes through the same keepCount check as a given
        // value.
        const std::optional<int> keep =
            backupcommands::keepCount(cl.values.value(QStringLiteral("--keep"), QString::number(backupcommands::kDefaultKeep)));
        if (!cl.operands.isEmpty() || !keep) {
            // keep is tested first, so when it is valid the failure must be a stray operand.
            error = keep ? QStringLiteral("unexpected argument ") + cl.operands.first()
                         : QStringLiteral("--keep needs a number from 1 to 9999");
            return 2;
        }
        QTextStream out(stdout);
        // Without --to an empty folder is passed, and backup picks its default.
        return backupcommands::backup(installation(), cl.values.value(QStringLiteral("--to")), *keep, out, error) ? 0 : 1;
    }
    if (command == QStringLiteral("restore")) {
        if (!parse(rest, {QStringLiteral("--home")}, {}, cl, error))
            return 2;
        if (cl.operands.size() != 1) {
            error = QStringLiteral("restore takes exactly one generation folder");
            return 2;
        }
        QTextStream out(stdout);
        // The single operand is the generation folder to put back.
        return backupcommands::restore(installation(), cl.operands.first(), out, error) ? 0 : 1;
    }
    error = QStringLiteral("unknown command ") + command;
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Drops the program's own name.
    const QStringList args = app.arguments().mid(1);
    // Help is only the sole word. "init --help" goes through parse, fails as an unknown option and
    // prints the usage with status 2.
    if (args.size() == 1 && (args.first() == QStringLiteral("--help") || args.first() == QStringLiteral("-h"))) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    if (args.size() == 1 && args.first() == QStringLiteral("--version")) {
        // QX_VERSION must expand to a string literal to be pasted in.
        QTextStream(stdout) << "qxadmin " QX_VERSION "\n";
        return 0;
    }
    QString error;
    const int status = run(args, error);
    // Nothing is printed on success, and failures with status 1 get no usage text.
    if (status != 0) {
        QTextStream err(stderr);
        err << "qxadmin: " << error << '\n';
        if (status == 2)
            err << kUsage;
    }
    return status;
}
