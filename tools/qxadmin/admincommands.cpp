/*
 * Carries out the qxadmin commands: init lays out an installation, creates its main and menu
 * databases with their schemas, points the settings store at them and can add demo data; login
 * hands a user over through the settings store; hqSecrets checks and stores the headquarters
 * secrets; the outbox commands open the main database through openMain, then list, retry or
 * discard kept announcements. Each command builds its own AppContext, and recordInto sends the
 * database helpers' failures into the installation's log folder. The settings under kStoreApp and
 * under SYS/QX are the state shared with the program these commands prepare.
 */
#include "admincommands.h"
#include "menudatabase.h"
#include "catalogtexts.h"
#include "demodata.h"
#include "installation.h"
#include "sharedhome.h"
#include "frame/homelayout.h"
#include "frame/passwordhash.h"
#include "frame/appcontext.h"
#include "frame/hqsecrets.h"
#include "frame/scramble.h"
#include "frame/settingsstore.h"
#include "db/connection.h"
#include "db/menuusers.h"
#include "db/schema.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "tickets/hqoutbox.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>
#include <sys/stat.h>

namespace {

// Settings application that holds the main connection string, the encrypted database password and
// the file whose name hqSecrets reports when it cannot write.
const QString kStoreApp = QStringLiteral("MZ_QRW");

// Failures of the database helpers are recorded in the installation's own error file.
void recordInto(AppContext& ctx, const Installation& installation)
{
    // Any helper later given this ctx writes its errors and log lines into the installation's log
    // folder, not beside the binary.
    ctx.gErrFile = installation.logDir() + QStringLiteral("/QXADMIN.ERR");
    ctx.gLogFile = installation.logDir() + QStringLiteral("/QXADMIN.LOG");
}

// Always returns false, so a caller can end with `return fail(...)`; the message reads "what:
// description".
bool fail(QString& error, const QString& what, const Failure& failure)
{
    error = what + QStringLiteral(": ") + failure.description;
    return false;
}

// On failure the settings store fills `error` itself, so callers pass it on unchanged.
bool store(const QString& application, const QString& section, const QString& key, const QString& value, QString& error)
{
    return settingsstore::set(application, section, key, value, &error);
}

// Connects first, then applies the schema of `kind`; a failed connection gives only a generic
// message naming the file, while a failed schema carries the Failure's description.
bool openWithSchema(AppContext& ctx, const QString& cntStr, const QString& file, SchemaKind kind, QSqlDatabase& db,
                    QString& error)
{
    Failure failure;
    if (!ConnectADO(ctx, cntStr, db, 0, true)) {
        error = QStringLiteral("cannot open the database ") + file;
        return false;
    }
    if (!applySchema(db, kind, failure))
        return fail(error, QStringLiteral("schema of ") + file, failure);
    return true;
}

// Stores the home path only when the installation does not own the program folder, then APID under
// SYS/QX and the main connection string under the key apid in section ADOCntStr.
bool pointSettingsAt(const Installation& installation, const admincommands::InitOptions& options, QString& error)
{
    // A packaged program finds a home other than the user's own through the settings store.
    if (!installation.ownsProgramFolder()
        && !store(homesetting::application(), homesetting::section(), homesetting::key(), installation.home(), error))
        return false;
    if (!store(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("APID"), options.apid, error)
        || !store(kStoreApp, QStringLiteral("ADOCntStr"), options.apid, installation.mainCntStr(), error))
        return false;
    // An existing stored password survives a rerun of init without --db-password; otherwise the
    // given password, or an empty one when none was given and none is stored, is stored encrypted.
    const QString stored = settingsstore::get(kStoreApp, QStringLiteral("DBPWD"), options.apid);
    if (!options.dbPassword && !stored.isEmpty())
        return true;
    return store(kStoreApp, QStringLiteral("DBPWD"), options.apid, Encrypt(options.dbPassword.value_or(QString()), kStoreApp),
                 error);
}

// The demo user signs in with the demo password unless a real one was given meanwhile.
bool giveDemoPassword(const QSqlDatabase& menu, Failure& failure)
{
    // A missing demo user, or one that already has a hash, leaves the menu database untouched and
    // still counts as success.
    std::optional<menuusers::MenuUser> user;
    if (!menuusers::find(menu, demodata::kUser, user, failure))
        return false;
    if (!user || !user->passwordHash.isEmpty())
        return true;
    return menuusers::setPassword(menu, demodata::kUser, QString(), passwordhash::make(demodata::kPassword), failure);
}

// Main demo rows go in before menu rows; each failure names the database file it concerns.
bool addDemo(AppContext& ctx, const Installation& installation, const QString& apid, const QSqlDatabase& main,
             const QSqlDatabase& menu, QString& error)
{
    Failure failure;
    if (!demodata::addToMain(main, failure))
        return fail(error, QStringLiteral("demo data of ") + installation.mainDbFile(), failure);
    if (!demodata::addToMenu(menu, apid, failure) || !giveDemoPassword(menu, failure))
        return fail(error, QStringLiteral("demo data of ") + installation.menuDbFile(), failure);
    // Example secrets, so that the headquarters features can be tried; real ones are kept.
    if (hqsecrets::accessCode().isEmpty() && !admincommands::hqSecrets(QStringLiteral("1234"), std::nullopt, std::nullopt, error))
        return false;
    if (hqsecrets::databasePassword().isEmpty()
        && !admincommands::hqSecrets(std::nullopt, QStringLiteral("5678"), std::nullopt, error))
        return false;
    return true;
}

}  // namespace

namespace admincommands {

bool init(const Installation& installation, const InitOptions& options, QString& error)
{
    // An apid that is blank or contains '/' is refused before anything is written.
    if (options.apid.trimmed().isEmpty() || options.apid.contains(QLatin1Char('/'))) {
        error = QStringLiteral("invalid application-system id: ") + options.apid;
        return false;
    }
    if (options.system && options.menuProgram) {
        error = QStringLiteral("a shared installation signs its users in itself: --menu-program does not go with --system");
        return false;
    }
    if (options.system && options.demo && !options.demoIntoLiveData) {
        error = QStringLiteral("--demo in a shared installation puts the demo user (every right) into its live data; add "
                               "--demo-into-live-data to mean it");
        return false;
    }
    // The shared home is prepared before any file is laid out in it.
    if (options.system && !sharedhome::prepare(installation, options.group, error))
        return false;
    // A new private installation is private from its first file on.
    if (!options.system && !QFileInfo::exists(installation.home()))
        ::umask(S_IRWXG | S_IRWXO);
    adoptHomeMask(installation.home());
    AppContext ctx;
    recordInto(ctx, installation);
    Failure failure;
    if (!installation.layOut(options.demo, options.menuProgram, options.apid, failure))
        return fail(error, QStringLiteral("layout"), failure);
    // Only an installation owning its program folder gets a message catalogue written.
    if (installation.ownsProgramFolder() && !catalogtexts::write(ctx, installation.catalogFile(), failure))
        return fail(error, QStringLiteral("message catalogue ") + installation.catalogFile(), failure);

    ScopedConnection main, menu;
    // Both databases must exist with their schemas before the settings point at them and before
    // demo data is added.
    if (!openWithSchema(ctx, installation.mainCntStr(), installation.mainDbFile(), SchemaKind::Main, main.db, error)
        || !openWithSchema(ctx, installation.menuCntStr(), installation.menuDbFile(), SchemaKind::Menu, menu.db, error))
        return false;
    if (!pointSettingsAt(installation, options, error))
        return false;
    if (options.demo && !addDemo(ctx, installation, options.apid, main.db, menu.db, error))
        return false;
    // Databases and logs created above belong to the group like the rest.
    return options.system ? sharedhome::share(installation, options.group, error) : sharedhome::keepPrivate(installation, error);
}

// Writes the catalogue with a fresh context that has no log files set, independent of any
// installation.
bool catalogue(const QString& file, QString& error)
{
    AppContext ctx;
    Failure failure;
    if (!catalogtexts::write(ctx, file, failure))
        return fail(error, QStringLiteral("message catalogue ") + file, failure);
    return true;
}

// Hands a user over to the program by writing the menu connection string, the group and the user
// into SYS/QX.
bool login(const Installation& installation, const QString& user, const QString& group, QString& error)
{
    if (user.trimmed().isEmpty()) {
        error = QStringLiteral("no user given");
        return false;
    }
    // A shared installation signs its users in itself and clears what is handed over.
    if (isSharedHome(installation.home())) {
        error = QStringLiteral("the shared installation ") + installation.home()
            + QStringLiteral(" signs its users in itself: a hand-off is not used");
        return false;
    }
    if (!menuDatabaseThere(installation, error))
        return false;
    // A group given with --group is used as is, without checking that the user exists; otherwise
    // it is read from QX_User.
    QString grpId = group;
    if (grpId.isEmpty()) {
        AppContext ctx;
        recordInto(ctx, installation);
        ScopedConnection menu;
        if (!ConnectADO(ctx, installation.menuCntStr(), menu.db)) {
            error = QStringLiteral("cannot open the menu database ") + installation.menuDbFile();
            return false;
        }
        QSqlQuery query;
        Failure failure;
        // The user id is put into the query through QuotStr.
        if (!sqlexec::run(menu.db, QStringLiteral("Select GrpID from QX_User Where UserID = ") + QuotStr(user), query, failure))
            return fail(error, QStringLiteral("menu database"), failure);
        if (!query.next()) {
            error = QStringLiteral("unknown user ") + user + QStringLiteral(" (give --group to hand over an unknown user)");
            return false;
        }
        grpId = query.value(0).toString();
    }
    // Written in this order and stopped at the first failure, so an error can leave the earlier
    // keys already written.
    return store(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("QXMENUCNTSTR"), installation.menuCntStr(), error)
        && store(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("GrpID"), grpId, error)
        && store(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("UserID"), user, error);
}

// Every given value is checked before any is written, so one bad value writes nothing.
bool hqSecrets(const std::optional<QString>& accessCode, const std::optional<QString>& dbPassword,
               const std::optional<QString>& dbPort, QString& error)
{
    if (!accessCode && !dbPassword && !dbPort) {
        error = QStringLiteral("give --access-code, --db-password and/or --db-port");
        return false;
    }
    // "0123" passes; "123", "12345" or "12a4" is refused.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (accessCode && !fourDigits.match(*accessCode).hasMatch()) {
        error = QStringLiteral("the access code must be four digits");
        return false;
    }
    if (dbPassword && dbPassword->isEmpty()) {
        error = QStringLiteral("the headquarters database password must not be empty");
        return false;
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    // A value that is not one to five digits becomes 0 and fails the range check below: "0" and
    // "+80" are refused, and "65536" matches the digits but exceeds 65535.
    const int port = dbPort && digits.match(*dbPort).hasMatch() ? dbPort->toInt() : 0;
    if (dbPort && (port < 1 || port > 65535)) {
        error = QStringLiteral("the headquarters database port must be a number from 1 to 65535");
        return false;
    }
    const QString file = settingsstore::fileOf(kStoreApp);
    // Writes access code, then password, then port; a failed write stops the rest and leaves the
    // earlier ones stored.
    if ((accessCode && !hqsecrets::setAccessCode(*accessCode)) || (dbPassword && !hqsecrets::setDatabasePassword(*dbPassword))
        || (dbPort && !hqsecrets::setDatabasePort(port))) {
        // The store's own words, as the program shows them: a broken line is named by its number.
        error = settingsstore::writeProblem(kStoreApp);
        // Falls back to naming the store file when the store gives no description of its own.
        if (error.isEmpty())
            error = QStringLiteral("無法寫入設定檔 ") + file;
        return false;
    }
    return true;
}

// Opens ctx.gConn on the installation beside the binary; the outbox commands below use that
// connection.
bool openMain(AppContext& ctx, QString& error)
{
    recordInto(ctx, Installation::beside());
    MainDbRefusal refusal;
    if (basADODB_InitGCNT(ctx, refusal))
        return true;
    // simplified() folds a refusal of several lines into one line of single spaces.
    error = refusal.text.simplified();
    return false;
}

namespace {

// One tab-separated line whose columns follow kEntryTitle; the status column says refused or
// waiting from isRefused.
void writeEntry(QTextStream& out, const OutboxEntry& row, bool isRefused)
{
    out << row.seqNo << '\t' << (isRefused ? QStringLiteral("總部拒收") : QStringLiteral("待傳")) << '\t' << row.fileDate << '\t'
        << row.command << '\t' << row.tkBatch << '\t' << row.storeId << '\t' << row.attempts << '\t' << row.lastFailure << '\t'
        << row.data << '\n';
}

const QString kEntryTitle = QStringLiteral("序號\t狀態\t建立時間\t指令\t批次號\t店別\t已送次數\t最後失敗原因\t資料\n");

// Writes every row of one list, reading after the last one shown, so the listing ends.
using ListRows = bool (*)(const QSqlDatabase&, qint64, int, QList<OutboxEntry>&, Failure&);
// Reads pages of 500 after the last seqNo shown and stops at the first empty page; 1200 rows take
// four calls: 500, 500, 200, then none.
bool listAll(const QSqlDatabase& db, ListRows list, bool isRefused, QTextStream& out, Failure& failure)
{
    QList<OutboxEntry> rows;
    qint64 after = 0;
    do {
        if (!list(db, after, 500, rows, failure))
            return false;
        for (const OutboxEntry& row : std::as_const(rows)) {
            writeEntry(out, row, isRefused);
            after = row.seqNo;
        }
    } while (!rows.isEmpty());
    return true;
}

// The application log names the person at the terminal.
void nameTheOperator(AppContext& ctx)
{
    // Fills the user only when none is set, from USER, else LOGNAME, cut to 20 characters.
    if (ctx.gUserID.isEmpty())
        ctx.gUserID = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME")).left(20);
    ctx.exeName = QStringLiteral("qxadmin");
}

}  // namespace

bool hqOutbox(QTextStream& out, QString& error)
{
    AppContext ctx;
    if (!openMain(ctx, error))
        return false;
    out << kEntryTitle;
    Failure failure;
    // Refused entries are listed before waiting ones under one header; a failure midway leaves the
    // partial listing already written to `out`.
    if (!listAll(ctx.gConn, hqoutbox::refused, true, out, failure) || !listAll(ctx.gConn, hqoutbox::waiting, false, out, failure))
        return fail(error, QStringLiteral("HQ_OUTBOX"), failure);
    return true;
}

bool hqOutboxRetry(qint64 seqNo, QTextStream& out, QString& error)
{
    AppContext ctx;
    if (!openMain(ctx, error))
        return false;
    Failure failure;
    QList<OutboxEntry> retried;
    if (!hqoutbox::retry(ctx.gConn, seqNo, retried, failure))
        return fail(error, QStringLiteral("HQ_OUTBOX_REFUSED"), failure);
    // An empty result means no refused entry had this seqNo, which is reported as an error.
    if (retried.isEmpty()) {
        error = QStringLiteral("no refused announcement ") + QString::number(seqNo);
        return false;
    }
    out << QStringLiteral("已放回待傳,將再送總部:\n") << kEntryTitle;
    for (const OutboxEntry& row : std::as_const(retried))
        writeEntry(out, row, false);
    return true;
}

bool hqOutboxDiscard(qint64 seqNo, bool confirmed, QTextStream& out, QString& error)
{
    AppContext ctx;
    if (!openMain(ctx, error))
        return false;
    nameTheOperator(ctx);
    Failure failure;
    std::optional<OutboxEntry> entry;
    bool isRefused = false;
    if (!hqoutbox::find(ctx.gConn, seqNo, entry, isRefused, failure))
        return fail(error, QStringLiteral("HQ_OUTBOX"), failure);
    if (!entry) {
        error = QStringLiteral("no announcement ") + QString::number(seqNo) + QStringLiteral(" is kept for headquarters");
        return false;
    }
    // Without confirmation the entry is shown and a line is read from standard input; only "y" or
    // "yes", in any case, goes on, so a bare Enter discards nothing.
    if (!confirmed) {
        out << kEntryTitle;
        writeEntry(out, *entry, isRefused);
        out << QStringLiteral("總部將不會收到這筆通知。確定要捨棄嗎? (y/N) ");
        out.flush();
        const QString answer = QTextStream(stdin).readLine().trimmed().toLower();
        if (answer != QStringLiteral("y") && answer != QStringLiteral("yes")) {
            error = QStringLiteral("not confirmed; nothing discarded");
            return false;
        }
    }
    QList<OutboxEntry> discarded;
    if (!hqoutbox::discard(ctx, ctx.gConn, seqNo, discarded, failure))
        return fail(error, QStringLiteral("HQ_OUTBOX"), failure);
    // The entry can leave between find and discard, and an empty result is reported rather than
    // claimed as discarded.
    if (discarded.isEmpty()) {
        error = QStringLiteral("announcement ") + QString::number(seqNo) + QStringLiteral(" was sent or taken out meanwhile");
        return false;
    }
    out << QStringLiteral("已捨棄,不再傳送總部:\n") << kEntryTitle;
    // The status shown is the one find reported before the discard.
    writeEntry(out, discarded.first(), isRefused);
    return true;
}

}  // namespace admincommands
