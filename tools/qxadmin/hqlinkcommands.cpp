#include "hqlinkcommands.h"
#include "frame/storelink.h"
#include "installation.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslCertificate>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// In a shared installation (its DAT/ carries the set-group-id bit) the programs of the group read the link, nobody
// else; in a private one only its owner.
bool giveToInstallation(const Installation& installation, const QString& file, QString& error)
{
    const QFileInfo dat(installation.datDir());
    struct stat folder {};
    if (::stat(QFile::encodeName(dat.absoluteFilePath()).constData(), &folder) != 0 || !(folder.st_mode & S_ISGID))
        return true;
    const QByteArray name = QFile::encodeName(file);
    if (::chown(name.constData(), static_cast<uid_t>(-1), folder.st_gid) != 0
        || ::chmod(name.constData(), S_IRUSR | S_IWUSR | S_IRGRP) != 0) {
        error = QStringLiteral("cannot give ") + file + QStringLiteral(" to the installation's group: ")
            + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

namespace hqlinkcommands {

bool set(const Installation& installation, const QString& storeId, const QString& certificateFile, const QString& secret,
         QTextStream& out, QString& error)
{
    static const QRegularExpression storeForm(QStringLiteral("^[^,\\s]{1,20}$"));
    if (!storeForm.match(storeId).hasMatch()) {
        error = QStringLiteral("the store ID must be 1 to 20 characters without blanks or commas");
        return false;
    }
    static const QRegularExpression secretForm(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!secretForm.match(secret).hasMatch()) {
        error = QStringLiteral("the store secret must be the 64 hex digits headquarters' qxhqd store-secret printed");
        return false;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile);
    if (certificates.size() != 1) {
        error = QStringLiteral("no single PEM certificate in ") + certificateFile;
        return false;
    }
    if (!QFileInfo(installation.datDir()).isDir()) {
        error = QStringLiteral("no installation in ") + installation.home() + QStringLiteral(" (qxadmin init first)");
        return false;
    }
    StoreLink link;
    link.storeId = storeId;
    link.secret = secret.toLower();
    link.certSha256 = QString::fromLatin1(certificates.first().digest(QCryptographicHash::Sha256).toHex());
    const QString file = StoreLink::fileIn(installation.home());
    if (!link.write(file, error) || !giveToInstallation(installation, file, error))
        return false;
    out << "store " << storeId << " greets headquarters over TLS; pinned certificate SHA-256 " << link.certSha256 << '\n'
        << "written to " << file << '\n';
    return true;
}

bool show(const Installation& installation, QTextStream& out, QString& error)
{
    const QString file = StoreLink::fileIn(installation.home());
    StoreLink link;
    if (!StoreLink::read(file, link, error))
        return false;
    if (!link.identified()) {
        out << "no store link in " << file << ": the shared access code of the settings store is used, in the clear\n";
        return true;
    }
    out << "store\t" << link.storeId << "\nsecret\tset\ncertificate SHA-256\t"
        << (link.certSha256.isEmpty() ? QStringLiteral("none (no connection is made)") : link.certSha256) << "\nfile\t" << file
        << '\n';
    return true;
}

bool remove(const Installation& installation, QTextStream& out, QString& error)
{
    const QString file = StoreLink::fileIn(installation.home());
    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        error = QStringLiteral("cannot remove ") + file;
        return false;
    }
    out << "no store link: the shared access code of the settings store is used, in the clear\n";
    return true;
}

}  // namespace hqlinkcommands
