/*
 * Works out where the program folder and the home lie, and sets the process umask from the home
 * folder's mode. resolveHomeLayout chooses between a packaged layout and a tree found from
 * $QX_HOME or from the executable's folder. For a packaged home it falls back on the
 * settings-store key that homesetting names, and then on the user's data folder.
 */
#include "frame/homelayout.h"
#include "frame/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace homesetting {
QString application()
{
    return QStringLiteral("SYS");
}
QString section()
{
    return QStringLiteral("QX");
}
QString key()
{
    return QStringLiteral("Home");
}
}  // namespace homesetting

namespace {

QString userDataHome()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/qm305");
}

}  // namespace

HomeLayout resolveHomeLayout(const QString& executableDir)
{
    HomeLayout layout;
    // cleanPath folds the "..": for example, /usr/bin/../share/qm305 becomes /usr/share/qm305.
    const QString shared = QDir::cleanPath(executableDir + QStringLiteral("/../share/qm305"));
    layout.packaged = QFileInfo(shared).isDir();
    const QString fromEnvironment = qEnvironmentVariable("QX_HOME");
    if (layout.packaged) {
        layout.programDir = shared;
        layout.home = fromEnvironment;
        if (layout.home.isEmpty())
            layout.home = settingsstore::get(homesetting::application(), homesetting::section(), homesetting::key());
        if (layout.home.isEmpty())
            layout.home = userDataHome();
    } else if (!fromEnvironment.isEmpty()) {
        layout.home = fromEnvironment;
        layout.programDir = QDir::cleanPath(fromEnvironment + QStringLiteral("/bin"));
    } else {
        layout.programDir = executableDir;
        layout.home = executableDir + QStringLiteral("/..");
    }
    // The home is cleaned last, so every branch's result, including executableDir/.., comes out
    // without ".." or doubled separators.
    layout.home = QDir::cleanPath(layout.home);
    return layout;
}

bool isSharedHome(const QString& home)
{
    struct stat info {};
    // A home that stat cannot read counts as not shared.
    return ::stat(QFile::encodeName(home).constData(), &info) == 0 && (info.st_mode & S_ISGID);
}

void adoptHomeMask(const QString& home)
{
    struct stat info {};
    if (::stat(QFile::encodeName(home).constData(), &info) != 0)
        return;
    // S_IRWXO masks only the bits for others (umask 007). The else branch needs group and others
    // to have no bits at all.
    if (info.st_mode & S_ISGID)
        ::umask(S_IRWXO);
    else if (!(info.st_mode & (S_IRWXG | S_IRWXO)))
        ::umask(S_IRWXG | S_IRWXO);
}
