/*
 * Loads and saves an installation's headquarters link as a small INI file. read() checks the file
 * with stat(), refuses it when others may read it, takes its key=value lines by hand and
 * normalises the pinned digest. write() rebuilds the whole [HQ] group and replaces the file
 * through QSaveFile.
 */
#include "frame/storelink.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QHash>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The keys of the file's one group, [HQ].
const QString kStore = QStringLiteral("StoreID");
const QString kSecret = QStringLiteral("Secret");
const QString kCert = QStringLiteral("CertSHA256");

}  // namespace

QString StoreLink::fileIn(const QString& homeDir)
{
    return homeDir + QStringLiteral("/DAT/HQLINK.INI");
}

QString StoreLink::normalDigest(const QString& text)
{
    // For example, 'AB:CD:…' with 32 byte pairs becomes 64 lower-case hex digits; anything else
    // becomes empty.
    QString hex = text.trimmed().toLower();
    hex.remove(QLatin1Char(':'));
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    return sha256.match(hex).hasMatch() ? hex : QString();
}

bool StoreLink::read(const QString& file, StoreLink& link, QString& error)
{
    // Cleared first, so a missing file leaves an empty link.
    link = {};
    // stat(), not QFileInfo: QFileInfo asks access(), which answers for the user alone, while a program working with
    // the installation's group reads what its user may not even see.
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        error = QStringLiteral("無法讀取總部連線設定檔: ") + file + QStringLiteral(" (") + QString::fromLocal8Bit(strerror(errno))
            + QStringLiteral(")");
        return false;
    }
    // Only the others' read bit is refused; the group may read, as a shared installation needs.
    if (info.st_mode & S_IROTH) {
        error = QStringLiteral("總部連線設定檔可被任何人讀取,不予使用 (chmod 600): ") + file;
        return false;
    }
    // Read here rather than by QSettings, which also asks access() whether the file is there.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("無法讀取總部連線設定檔: ") + file;
        return false;
    }
    QHash<QString, QString> values;
    for (const QByteArray& line : in.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        // Section lines, lines without a key and ';' lines are skipped; a key given twice keeps
        // its last value.
        if (equals > 0 && !text.startsWith(QLatin1Char(';')))
            values.insert(text.left(equals).trimmed(), text.mid(equals + 1).trimmed());
    }
    link.storeId = values.value(kStore);
    link.secret = values.value(kSecret);
    link.certSha256 = normalDigest(values.value(kCert));
    return true;
}

bool StoreLink::write(const QString& file, QString& error) const
{
    // Values are written as they stand, one key per line under [HQ].
    const QByteArray text = "[HQ]\n"
        + (kStore + QLatin1Char('=') + storeId + QLatin1Char('\n') + kSecret + QLatin1Char('=') + secret + QLatin1Char('\n')
           + kCert + QLatin1Char('=') + certSha256 + QLatin1Char('\n'))
              .toUtf8();
    QSaveFile out(file);
    // A short write counts as a failure; on any failure commit() is never reached, so the old file
    // stays.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || out.write(text) != text.size() || !out.commit()) {
        error =
            QStringLiteral("無法寫入總部連線設定檔: ") + file + QStringLiteral(" (") + out.errorString() + QStringLiteral(")");
        return false;
    }
    return true;
}
