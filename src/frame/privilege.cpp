#include "frame/privilege.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

std::optional<gid_t> g_kept;
mode_t g_userMask = 022;  // the file mask the user started the program with

bool statOf(const QString& path, struct stat& info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A folder on the way to the home: root's, and nobody else may rename what lies in it.
bool safeFolder(const struct stat& info)
{
    if (!S_ISDIR(info.st_mode) || info.st_uid != 0)
        return false;
    const bool sticky = (info.st_mode & S_ISVTX) != 0;
    const bool othersWrite = (info.st_mode & S_IWOTH) != 0;
    const bool groupWrite = (info.st_mode & S_IWGRP) != 0 && info.st_gid != 0;
    return sticky || (!othersWrite && !groupWrite);
}

bool keptVariable(const QByteArray& name, const QByteArray& value)
{
    static const QList<QByteArray> plain{"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "LANG", "LANGUAGE", "TZ",
                                         "TERM",    "USER",       "LOGNAME"};
    if (plain.contains(name) || name.startsWith("LC_"))
        return true;
    // The platform plugin is named, never a path or options: plugins load from the system's folder only.
    static const QRegularExpression platformName(QStringLiteral("^[a-z]{1,20}$"));
    return name == "QT_QPA_PLATFORM" && platformName.match(QString::fromLatin1(value)).hasMatch();
}

// The user's runtime folder, when it is the user's own and private.
QByteArray userRuntimeFolder(const QByteArray& claimed)
{
    struct stat info {};
    if (claimed.isEmpty() || ::lstat(claimed.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {};
    return claimed;
}

}  // namespace

namespace privilege {

void setAside()
{
    g_userMask = ::umask(0);
    ::umask(g_userMask);
    const gid_t real = ::getgid();
    const gid_t effective = ::getegid();
    if (real == effective)
        return;
    g_kept = effective;
    if (::setegid(real) != 0)
        std::abort();  // going on with the group where the user's files are read is never right
}

bool held()
{
    return g_kept.has_value();
}

gid_t group()
{
    return g_kept.value_or(::getgid());
}

bool resume()
{
    return g_kept && ::setegid(*g_kept) == 0;
}

bool dropForGood()
{
    const gid_t real = ::getgid();
    g_kept.reset();
    return ::setresgid(real, real, real) == 0;
}

AsUser::AsUser()
{
    if (g_kept && ::getegid() == *g_kept) {
        if (::setegid(::getgid()) != 0)
            std::abort();
        m_switched = true;
        // The installation's file mask is for its files; what is made in the user's own folders gets the user's.
        m_mask = ::umask(g_userMask);
    }
}

AsUser::~AsUser()
{
    if (!m_switched)
        return;
    ::umask(m_mask);
    if (::setegid(*g_kept) != 0)
        std::abort();
}

std::optional<QString> trustedHome(const QString& home, gid_t gid)
{
    if (home.isEmpty())
        return std::nullopt;
    const QString canonical = QFileInfo(home).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    struct stat info {};
    if (!statOf(canonical, info) || !S_ISDIR(info.st_mode) || info.st_uid != 0 || info.st_gid != gid || !(info.st_mode & S_ISGID)
        || (info.st_mode & S_IRWXO))
        return std::nullopt;
    for (QDir above(canonical); above.cdUp();) {
        struct stat folder {};
        if (!statOf(above.path(), folder) || !safeFolder(folder))
            return std::nullopt;
        if (above.isRoot())
            break;
    }
    struct stat settings {};
    if (!statOf(canonical + QStringLiteral("/DAT/QXPARAM.INI"), settings) || !S_ISREG(settings.st_mode) || settings.st_uid != 0
        || (settings.st_mode & (S_IWGRP | S_IWOTH)))
        return std::nullopt;
    return canonical;
}

void cleanEnvironment(const QString& home)
{
    QList<QByteArray> kept;
    for (char** entry = environ; entry && *entry; ++entry) {
        const QByteArray pair(*entry);
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0 && keptVariable(pair.left(equals), pair.mid(equals + 1)))
            kept << pair;
    }
    const QByteArray runtime = userRuntimeFolder(qgetenv("XDG_RUNTIME_DIR"));
    ::clearenv();
    for (const QByteArray& pair : std::as_const(kept)) {
        const qsizetype equals = pair.indexOf('=');
        ::setenv(pair.left(equals).constData(), pair.mid(equals + 1).constData(), 1);
    }
    if (const ::passwd* user = ::getpwuid(::getuid()))
        ::setenv("HOME", user->pw_dir, 1);
    if (!runtime.isEmpty())
        ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    ::setenv("PATH", "/usr/bin:/bin", 1);
    ::setenv("QX_HOME", QFile::encodeName(home).constData(), 1);
}

}  // namespace privilege
