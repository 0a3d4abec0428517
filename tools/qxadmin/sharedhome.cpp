#include "sharedhome.h"
#include "installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFolderMode = S_ISGID | S_IRWXU | S_IRWXG;
constexpr mode_t kSettingsMode = S_IRUSR | S_IWUSR | S_IRGRP;
constexpr mode_t kDataMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;

bool groupId(const QString& group, gid_t& gid)
{
    const ::group* entry = ::getgrnam(group.toLocal8Bit().constData());
    if (!entry)
        return false;
    gid = entry->gr_gid;
    return true;
}

bool own(const QString& path, gid_t gid, mode_t mode, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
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
    if (::geteuid() != 0) {
        error = QStringLiteral("--system lays out a shared installation and must run as root");
        return false;
    }
    gid_t gid = 0;
    if (!groupId(group, gid)) {
        QProcess add;
        add.start(QStringLiteral("groupadd"), {QStringLiteral("--system"), group});
        if (!add.waitForFinished(60000) || add.exitStatus() != QProcess::NormalExit || add.exitCode() != 0) {
            error = QStringLiteral("cannot create the group ") + group + QStringLiteral(": ")
                + QString::fromLocal8Bit(add.readAllStandardError()).trimmed() + add.errorString();
            return false;
        }
    }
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
    if (!own(installation.home(), gid, kFolderMode, error))
        return false;
    QDirIterator it(installation.home(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            continue;
        const mode_t mode = entry.isDir()                                                      ? kFolderMode
            : entry.absoluteFilePath() == QFileInfo(installation.iniFile()).absoluteFilePath() ? kSettingsMode
                                                                                               : kDataMode;
        if (!own(entry.absoluteFilePath(), gid, mode, error))
            return false;
    }
    return true;
}

}  // namespace sharedhome
