/*
 * Sets ownership and modes in an installation home. prepare runs as root before the layout and
 * makes the group and the home folder. share then creates the logs and walks the home, giving each
 * entry that is not a symbolic link to root and the group with the mode modeOf picks.
 * protectSecretFile sets up one file according to whether the home carries the set-group-id bit,
 * which share sets. keepPrivate instead limits a per-user installation to its owner.
 */
#include "sharedhome.h"
#include "installation.h"
#include "frame/storelink.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 02770: owner and group have full access, and the set-group-id bit makes new entries take the
// folder's group; others get nothing.
constexpr mode_t kFolderMode = S_ISGID | S_IRWXU | S_IRWXG;
// The program folder and what the programs only read: the group reads, nobody writes but root.
constexpr mode_t kReadFolderMode = S_ISGID | S_IRWXU | S_IRGRP | S_IXGRP;
// 0640: the owner reads and writes, and the group only reads.
constexpr mode_t kReadMode = S_IRUSR | S_IWUSR | S_IRGRP;
// 0660: the group reads and writes as well.
constexpr mode_t kDataMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;

// The logs every run of the program appends to, made here so that they belong to root.
const QStringList kLogs{QStringLiteral("QM305.LOG"), QStringLiteral("QM305.ERR"), QStringLiteral("QXADMIN.LOG"),
                        QStringLiteral("QXADMIN.ERR")};

// What the group may do with one entry of the home: the settings file, the menu database with
// the users, their password hashes and rights, and the program folder only read; the rest
// (main database, logs, backups) read and written.
mode_t modeOf(const Installation& installation, const QFileInfo& entry)
{
    const QString path = entry.absoluteFilePath();
    // The program folder counts only when the installation owns it. The '/' suffix keeps a sibling
    // from matching as a prefix: with binDir "/opt/x/bin", "/opt/x/bin2/f" stays data.
    const bool inProgramFolder = installation.ownsProgramFolder()
        && (path == installation.binDir() || path.startsWith(installation.binDir() + QLatin1Char('/')));
    if (entry.isDir())
        return inProgramFolder ? kReadFolderMode : kFolderMode;
    // The settings file, the menu database and StoreLink's file for the home are read-only for the
    // group, as is everything in the program folder.
    if (inProgramFolder || path == installation.iniFile() || path == installation.menuDbFile()
        || path == StoreLink::fileIn(installation.home()))
        return kReadMode;
    return kDataMode;
}

bool groupId(const QString& group, gid_t& gid)
{
    // A null result is taken as "no such group", so prepare creates one.
    const ::group* entry = ::getgrnam(group.toLocal8Bit().constData());
    if (!entry)
        return false;
    gid = entry->gr_gid;
    return true;
}

bool own(const QString& path, gid_t gid, mode_t mode, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    // chown runs before chmod, so the mode set last is the one kept. If either call fails, errno
    // from that call goes into the message.
    if (::chown(name.constData(), 0, gid) != 0 || ::chmod(name.constData(), mode) != 0) {
        error =
            QStringLiteral("cannot give ") + path + QStringLiteral(" to the group: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

namespace sharedhome {

bool prepare(const Installation& installation, const QString& group, QString& error)
{
    // Checked first because chown to user 0 and groupadd need root.
    if (::geteuid() != 0) {
        error = QStringLiteral("--system lays out a shared installation and must run as root");
        return false;
    }
    gid_t gid = 0;
    if (!groupId(group, gid)) {
        QProcess add;
        add.start(QStringLiteral("groupadd"), {QStringLiteral("--system"), group});
        // Waits up to 60 seconds. The message joins groupadd's standard error with QProcess's
        // error text, for example when the tool cannot start.
        if (!add.waitForFinished(60000) || add.exitStatus() != QProcess::NormalExit || add.exitCode() != 0) {
            error = QStringLiteral("cannot create the group ") + group + QStringLiteral(": ")
                + QString::fromLocal8Bit(add.readAllStandardError()).trimmed() + add.errorString();
            return false;
        }
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(installation.home())) {
        error = QStringLiteral("cannot create the folder ") + installation.home();
        return false;
    }
    return true;
}

bool share(const Installation& installation, const QString& group, QString& error)
{
    gid_t gid = 0;
    if (!groupId(group, gid)) {
        error = QStringLiteral("no group ") + group;
        return false;
    }
    // Append creates a missing log without truncating an existing one. Because this root process
    // creates it, the walk below can give it to the group.
    for (const QString& log : kLogs) {
        QFile file(installation.logDir() + QLatin1Char('/') + log);
        if (!file.open(QIODevice::Append)) {
            error = QStringLiteral("cannot create ") + file.fileName() + QStringLiteral(": ") + file.errorString();
            return false;
        }
    }
    // The iterator yields only what lies below the home, so the home itself is owned first.
    if (!own(installation.home(), gid, kFolderMode, error))
        return false;
    QDirIterator it(installation.home(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Symbolic links are skipped, so chown and chmod, which follow links, never change targets
        // outside the home.
        if (entry.isSymLink())
            continue;
        if (!own(entry.absoluteFilePath(), gid, modeOf(installation, entry), error))
            return false;
    }
    return true;
}

bool protectSecretFile(const Installation& installation, const QString& file, QString& error)
{
    struct stat home {};
    const QByteArray name = QFile::encodeName(file);
    if (::stat(QFile::encodeName(installation.home()).constData(), &home) != 0) {
        error =
            QStringLiteral("cannot read ") + installation.home() + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // A set-group-id home means a shared installation, and the home's group becomes the file's
    // group.
    const bool shared = (home.st_mode & S_ISGID) != 0;
    if ((shared && ::chown(name.constData(), 0, home.st_gid) != 0)
        || ::chmod(name.constData(), shared ? kReadMode : (S_IRUSR | S_IWUSR)) != 0) {
        error = QStringLiteral("cannot protect ") + file + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

bool keepPrivate(const Installation& installation, QString& error)
{
    const auto restrict = [&](const QString& path, bool folder) {
        const QByteArray name = QFile::encodeName(path);
        // Folders become 0700 and everything else 0600.
        if (::chmod(name.constData(), folder ? S_IRWXU : (S_IRUSR | S_IWUSR)) == 0)
            return true;
        error = QStringLiteral("cannot make ") + path + QStringLiteral(" private: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    };
    // Only the installation's own folders: a home may be a build tree's folder that holds more.
    QStringList folders{installation.datDir(), installation.logDir()};
    if (installation.ownsProgramFolder())
        folders << installation.binDir();
    // Only the home folder itself is restricted here; its other contents are left untouched.
    if (!restrict(installation.home(), true))
        return false;
    for (const QString& folder : std::as_const(folders)) {
        if (!restrict(folder, true))
            return false;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            if (!entry.isSymLink() && !restrict(entry.absoluteFilePath(), entry.isDir()))
                return false;
        }
    }
    return true;
}

}  // namespace sharedhome
