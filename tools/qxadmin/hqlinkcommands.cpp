/*
 * Manages the installation's headquarters link file. `set` checks the store ID form, the secret
 * form, the certificate file and the installation folder, then compares the ID against the main
 * database's StoreID parameter. Only after that does it write the link and restrict the file's
 * access. It then stores StoreID when none is set, and the headquarters parameters when a host is
 * given. `show` reads the file and prints everything but the secret; `remove` deletes it.
 */
#include "hqlinkcommands.h"
#include "admincommands.h"
#include "db/params.h"
#include "frame/appcontext.h"
#include "frame/storelink.h"
#include "installation.h"
#include "sharedhome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslCertificate>

namespace hqlinkcommands {

bool set(const Installation& installation, const QString& storeId, const QString& certificateFile, const QString& host,
         const QString& secret, QTextStream& out, QString& error)
{
    // Static, so the pattern is compiled once: 1 to 20 characters with no whitespace or commas.
    static const QRegularExpression storeForm(QStringLiteral("^[^,\\s]{1,20}$"));
    if (!storeForm.match(storeId).hasMatch()) {
        error = QStringLiteral("the store ID must be 1 to 20 characters without blanks or commas");
        return false;
    }
    // Exactly 64 hex digits in either case; it is lowered before it is stored.
    static const QRegularExpression secretForm(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!secretForm.match(secret).hasMatch()) {
        error = QStringLiteral("the store secret must be the 64 hex digits headquarters' qxhqd store-secret printed");
        return false;
    }
    // Zero certificates and several certificates are both refused.
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile);
    if (certificates.size() != 1) {
        error = QStringLiteral("no single PEM certificate in ") + certificateFile;
        return false;
    }
    // Checked before opening the main database, so a missing installation gets the hint to run
    // init.
    if (!QFileInfo(installation.datDir()).isDir()) {
        error = QStringLiteral("no installation in ") + installation.home() + QStringLiteral(" (qxadmin init first)");
        return false;
    }
    // The installation's sales carry its store ID; headquarters takes from this link only that store's.
    AppContext ctx;
    if (!admincommands::openMain(ctx, error))
        return false;
    QString ownStore;
    getParamValue(ctx, QStringLiteral("StoreID"), ownStore);
    // Values are compared trimmed; a blank StoreID counts as none and is adopted below.
    if (!ownStore.trimmed().isEmpty() && ownStore.trimmed() != storeId) {
        error = QStringLiteral("this installation's sales are made as store ") + ownStore.trimmed()
            + QStringLiteral(" (parameter StoreID): link it as that store");
        return false;
    }
    StoreLink link;
    link.storeId = storeId;
    link.secret = secret.toLower();
    // The SHA-256 of the certificate, as lowercase hex.
    link.certSha256 = QString::fromLatin1(certificates.first().digest(QCryptographicHash::Sha256).toHex());
    const QString file = StoreLink::fileIn(installation.home());
    if (!link.write(file, error) || !sharedhome::protectSecretFile(installation, file, error))
        return false;
    // StoreID is written only when it was blank, so an existing ID is never overwritten.
    if (ownStore.trimmed().isEmpty() && !SetParamValue(ctx, QStringLiteral("StoreID"), storeId)) {
        error = QStringLiteral("the store ID was not stored: ") + ctx.gMsg.simplified();
        return false;
    }
    out << "store " << storeId << " greets headquarters over TLS; pinned certificate SHA-256 " << link.certSha256 << '\n'
        << "written to " << file << '\n';
    // Without a host, the link and the store ID are all that change.
    if (host.isEmpty())
        return true;
    // The host is stored trimmed, together with the resend flag Y.
    if (!SetParamValue(ctx, QStringLiteral("TKZHQIP"), host.trimmed())
        || !SetParamValue(ctx, QStringLiteral("TKZHQResend"), QStringLiteral("Y"))) {
        error = QStringLiteral("the headquarters address was not stored: ") + ctx.gMsg.simplified();
        return false;
    }
    out << "headquarters at " << host.trimmed() << ", announcements kept until it took them\n";
    return true;
}

bool show(const Installation& installation, QTextStream& out, QString& error)
{
    const QString file = StoreLink::fileIn(installation.home());
    StoreLink link;
    if (!StoreLink::read(file, link, error))
        return false;
    // A file without an identified link still succeeds and reports the fallback.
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
    // A missing file is not an error, so removing twice succeeds.
    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        error = QStringLiteral("cannot remove ") + file;
        return false;
    }
    out << "no store link: the shared access code of the settings store is used, in the clear\n";
    return true;
}

}  // namespace hqlinkcommands
