/*
 * Keeps a folder of backup generations, each written under a hidden ".partial" name and renamed
 * into place when complete. `open` takes an exclusive, non-blocking flock on a descriptor of the
 * folder, held until the object is destroyed. The expected order is `open`, then
 * `removeLeftovers`, then `begin`, `publish` and `prune`. `begin` numbers the new folder after
 * every folder of the same second. `publish` syncs and renames it into place. `prune` renames old
 * generations to hidden ".removing" names before deleting them.
 */
#include "generations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Group 1 is the fixed-width stamp and group 2 the optional counter, so a folder is complete only
// under exactly this name.
const QRegularExpression kComplete(QStringLiteral("^qm305-([0-9]{8}-[0-9]{6})(?:-([0-9]{1,6}))?$"));
// Only hidden names ending in .partial or .removing match, so leftover cleanup never touches a
// complete generation or an unrelated folder.
const QRegularExpression kUnfinished(QStringLiteral("^\\.qm305-[0-9]{8}-[0-9]{6}(?:-[0-9]{1,6})?\\.(?:partial|removing)$"));
// Far more than one second can hold; the names have room for them.
constexpr int kMaxPerSecond = 999999;

// Reads errno as it stands, so it must run right after the failing call, before anything else can
// overwrite it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString partial(const QString& name)
{
    return QLatin1Char('.') + name + QStringLiteral(".partial");
}

QString removing(const QString& name)
{
    return QLatin1Char('.') + name + QStringLiteral(".removing");
}

// What is written into a folder is on disk once the folder itself is synchronised.
bool syncFolder(const QString& path)
{
    // A read-only directory descriptor is enough for fsync; O_CLOEXEC keeps it out of child
    // processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Newest first: by the time in the name, then by the number after it.
bool newer(const QString& a, const QString& b)
{
    const QRegularExpressionMatch ma = kComplete.match(a);
    const QRegularExpressionMatch mb = kComplete.match(b);
    // The stamp has fixed-width digits, so comparing it as a string orders it by time.
    if (ma.captured(1) != mb.captured(1))
        return ma.captured(1) > mb.captured(1);
    // A missing counter gives toInt() of an empty string, which is 0, so the bare first name of a
    // second sorts older than its -2, -3 and so on.
    return ma.captured(2).toInt() > mb.captured(2).toInt();
}

}  // namespace

bool mirrorAccess(const QString& path, const QString& like, QString& error)
{
    struct stat reference {};
    struct stat own {};
    const QByteArray name = QFile::encodeName(path);
    // Either stat failing gives the same message, naming both paths.
    if (::stat(QFile::encodeName(like).constData(), &reference) != 0 || ::stat(name.constData(), &own) != 0) {
        error = QStringLiteral("cannot read the permissions of ") + like + QStringLiteral(" or ") + path + QStringLiteral(": ")
            + systemError();
        return false;
    }
    // A uid of -1 leaves the owner unchanged and switches only the group, and chown is skipped
    // when the group already matches. Masking with 07777 keeps the permission, setuid, setgid and
    // sticky bits and drops the file-type bits.
    if ((own.st_gid != reference.st_gid && ::chown(name.constData(), uid_t(-1), reference.st_gid) != 0)
        || ::chmod(name.constData(), reference.st_mode & 07777) != 0) {
        error = QStringLiteral("cannot give ") + path + QStringLiteral(" the group and permissions of ") + like
            + QStringLiteral(": ") + systemError();
        return false;
    }
    return true;
}

// Cleaned and absolute, so names built by appending '/' and a subfolder name are consistent.
GenerationFolder::GenerationFolder(const QString& path)
    : m_path(QDir::cleanPath(QDir(path).absolutePath()))
{}

GenerationFolder::~GenerationFolder()
{
    // Closing the descriptor releases the flock.
    if (m_lock >= 0)
        ::close(m_lock);
}

bool GenerationFolder::open(const QString& like, QString& error)
{
    // Access is mirrored only onto a folder created here; an existing folder keeps its own group
    // and mode.
    if (!QFileInfo(m_path).isDir()) {
        if (!QDir().mkpath(m_path)) {
            error = QStringLiteral("cannot create the folder ") + m_path;
            return false;
        }
        if (!mirrorAccess(m_path, like, error))
            return false;
    }
    m_lock = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0) {
        error = QStringLiteral("cannot open the folder ") + m_path + QStringLiteral(": ") + systemError();
        return false;
    }
    // The lock goes with the process: a backup that is killed leaves none behind.
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        // With LOCK_NB a held lock fails at once with EWOULDBLOCK, which is reported as a
        // concurrent backup rather than a system error.
        error = errno == EWOULDBLOCK ? QStringLiteral("another backup into ") + m_path + QStringLiteral(" is running")
                                     : QStringLiteral("cannot lock the folder ") + m_path + QStringLiteral(": ") + systemError();
        return false;
    }
    return true;
}

void GenerationFolder::removeLeftovers() const
{
    // QDir::Hidden is required because every unfinished name starts with a dot.
    const QStringList names = QDir(m_path).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        if (unfinished(name))
            QDir(m_path + QLatin1Char('/') + name).removeRecursively();
}

bool GenerationFolder::begin(const QDateTime& now, const QString& like, QString& temporary, QString& name, QString& error) const
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Numbered after every folder of the same second, finished or not, so that the new
    // generation sorts newest.
    const QRegularExpression sameSecond(QStringLiteral("^\\.?qm305-") + stamp
                                        + QStringLiteral("(?:-([0-9]{1,6}))?(?:\\.partial|\\.removing)?$"));
    // Stays 0 when nothing of this second exists; a bare name counts as 1. Example: qm305-S and
    // .qm305-S-2.partial give last = 2, so the new name is qm305-S-3.
    int last = 0;
    const QStringList names = QDir(m_path).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& existing : names) {
        const QRegularExpressionMatch match = sameSecond.match(existing);
        if (match.hasMatch())
            last = std::max(last, match.captured(1).isEmpty() ? 1 : match.captured(1).toInt());
    }
    // Keeps last + 1 within the six digits kComplete accepts.
    if (last >= kMaxPerSecond) {
        error = QStringLiteral("too many generations of one second in ") + m_path;
        return false;
    }
    name = QStringLiteral("qm305-") + stamp + (last == 0 ? QString() : QLatin1Char('-') + QString::number(last + 1));
    temporary = m_path + QLatin1Char('/') + partial(name);
    // mkdir, unlike mkpath, fails when the name already exists.
    if (!QDir(m_path).mkdir(partial(name))) {
        error = QStringLiteral("cannot create the folder ") + temporary;
        return false;
    }
    return mirrorAccess(temporary, like, error);
}

bool GenerationFolder::publish(const QString& temporary, const QString& name, QString& error) const
{
    const QString target = m_path + QLatin1Char('/') + name;
    // The temporary folder is synced first, then renamed within the same parent, then the parent
    // is synced so the rename itself reaches the disk. The message carries errno of whichever step
    // failed.
    if (!syncFolder(temporary) || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0
        || !syncFolder(m_path)) {
        error = QStringLiteral("cannot complete the generation ") + target + QStringLiteral(": ") + systemError();
        return false;
    }
    return true;
}

QStringList GenerationFolder::generations() const
{
    // Without QDir::Hidden, temporary and removing folders are never listed.
    QStringList names = QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) { return !kComplete.match(name).hasMatch(); });
    std::sort(names.begin(), names.end(), newer);
    return names;
}

QStringList GenerationFolder::prune(int keep, const QString& made) const
{
    QStringList removed;
    QStringList names = generations();
    // The one just made stays whatever its name, even after the clock was set back.
    if (names.removeAll(made) > 0)
        --keep;
    QDir folder(m_path);
    for (qsizetype i = std::max(keep, 0); i < names.size(); ++i) {
        // Renamed first: a removal cut short leaves no generation with files missing.
        if (!folder.rename(names[i], removing(names[i])))
            continue;
        // The result is not checked; anything left under the .removing name is taken by
        // removeLeftovers on a later run.
        QDir(m_path + QLatin1Char('/') + removing(names[i])).removeRecursively();
        removed << names[i];
    }
    return removed;
}

bool GenerationFolder::unfinished(const QString& name)
{
    return kUnfinished.match(name).hasMatch();
}
