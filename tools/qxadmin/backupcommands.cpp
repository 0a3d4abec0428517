#include "backupcommands.h"
#include "generations.h"
#include "installation.h"
#include "frame/homelayout.h"
#include "db/schema.h"
#include "db/sqlitebackup.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QTextStream>
#include <sys/stat.h>

namespace {

// A database of the installation; a generation holds its copy under the same file name.
struct Database {
    QString live;
    SchemaKind kind;

    QString name() const { return QFileInfo(live).fileName(); }
};

QList<Database> databasesOf(const Installation& installation)
{
    return {{installation.mainDbFile(), SchemaKind::Main}, {installation.menuDbFile(), SchemaKind::Menu}};
}

// Copies each database into `temporary` and checks the copy, which gets the permissions of its
// original.
bool writeGeneration(const QList<Database>& databases, const QString& temporary, QString& error)
{
    for (const Database& db : databases) {
        const QString copy = temporary + QLatin1Char('/') + db.name();
        Failure failure;
        if (!sqlitebackup::copy(db.live, copy, false, failure) || !sqlitebackup::check(copy, neededTables(db.kind), failure)) {
            error = QStringLiteral("backup of ") + db.live + QStringLiteral(" failed: ") + failure.description;
            return false;
        }
        if (!mirrorAccess(copy, db.live, error))
            return false;
    }
    return true;
}

// Why `folder` cannot be restored from, checking every file before anything is changed; empty
// when it can.
QString refusalOf(const QList<Database>& databases, const QString& folder)
{
    if (GenerationFolder::unfinished(QFileInfo(folder).fileName()))
        return folder + QStringLiteral(" is a backup that never completed");
    for (const Database& db : databases) {
        const QString copy = folder + QLatin1Char('/') + db.name();
        if (!QFileInfo(copy).isFile())
            return QStringLiteral("no ") + db.name() + QStringLiteral(" in ") + folder;
        Failure failure;
        if (!sqlitebackup::check(copy, neededTables(db.kind), failure))
            return failure.description;
    }
    return {};
}

// Ends a restore that failed after the databases `restored` were put back.
bool stopped(const QStringList& restored, QString& error)
{
    error += restored.isEmpty() ? QStringLiteral("; nothing restored")
                                : QStringLiteral("; restored only ") + restored.join(QStringLiteral(", "));
    return false;
}

}  // namespace

namespace backupcommands {

std::optional<int> keepCount(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(text).hasMatch() || text.toInt() < 1)
        return std::nullopt;
    return text.toInt();
}

bool backup(const Installation& installation, const QString& folder, int keep, QTextStream& out, QString& error)
{
    const QList<Database> databases = databasesOf(installation);
    for (const Database& db : databases) {
        if (!QFileInfo(db.live).isFile()) {
            error = QStringLiteral("no database ") + db.live + QStringLiteral(" to back up");
            return false;
        }
    }
    // Nothing is created more open than its owner alone; each piece then gets the permissions of
    // what it copies, so a private installation's backup stays private and a shared one's stays
    // the group's.
    ::umask(S_IRWXG | S_IRWXO);
    GenerationFolder generations(folder.isEmpty() ? installation.home() + QStringLiteral("/BAK") : folder);
    if (!generations.open(installation.datDir(), error))
        return false;
    generations.removeLeftovers();
    QString temporary;
    QString name;
    if (!generations.begin(QDateTime::currentDateTime(), installation.datDir(), temporary, name, error))
        return false;
    if (!writeGeneration(databases, temporary, error) || !generations.publish(temporary, name, error)) {
        QDir(temporary).removeRecursively();
        return false;
    }
    out << "backed up " << databases[0].live << " and " << databases[1].live << " into " << generations.path() << QLatin1Char('/')
        << name << '\n';
    for (const QString& removed : generations.prune(keep, name))
        out << "removed the older generation " << generations.path() << QLatin1Char('/') << removed << '\n';
    return true;
}

bool restore(const Installation& installation, const QString& generation, QTextStream& out, QString& error)
{
    const QString folder = QDir::cleanPath(QDir(generation).absolutePath());
    const QList<Database> databases = databasesOf(installation);
    const QString refusal = QFileInfo(installation.datDir()).isDir()
        ? refusalOf(databases, folder)
        : QStringLiteral("no installation in ") + installation.home() + QStringLiteral(" (qxadmin init lays one out)");
    if (!refusal.isEmpty()) {
        error = refusal + QStringLiteral("; nothing restored");
        return false;
    }
    // Journals the restore creates stay usable by the other clerks of a shared installation.
    adoptHomeMask(installation.home());
    QStringList restored;
    for (const Database& db : databases) {
        const QString copy = folder + QLatin1Char('/') + db.name();
        const bool existed = QFileInfo::exists(db.live);
        Failure failure;
        if (!sqlitebackup::copy(copy, db.live, true, failure)) {
            error = failure.description;
            return stopped(restored, error);
        }
        restored << db.live;
        out << "restored " << db.live << " from " << copy << '\n';
        if (!existed && !mirrorAccess(db.live, copy, error))
            return stopped(restored, error);
    }
    return true;
}

}  // namespace backupcommands
