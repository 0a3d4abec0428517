#include "frame/storelink.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

namespace {

const QString kStore = QStringLiteral("HQ/StoreID");
const QString kSecret = QStringLiteral("HQ/Secret");
const QString kCert = QStringLiteral("HQ/CertSHA256");

}  // namespace

QString StoreLink::fileIn(const QString& homeDir)
{
    return homeDir + QStringLiteral("/DAT/HQLINK.INI");
}

QString StoreLink::normalDigest(const QString& text)
{
    QString hex = text.trimmed().toLower();
    hex.remove(QLatin1Char(':'));
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    return sha256.match(hex).hasMatch() ? hex : QString();
}

bool StoreLink::read(const QString& file, StoreLink& link, QString& error)
{
    link = {};
    const QFileInfo info(file);
    if (!info.exists())
        return true;
    if (info.permissions() & QFile::ReadOther) {
        error = QStringLiteral("總部連線設定檔可被任何人讀取,不予使用 (chmod 600): ") + file;
        return false;
    }
    // Opened, not asked about: a program working with the installation's group reads what its user alone may not.
    if (QFile probe(file); !probe.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("無法讀取總部連線設定檔: ") + file;
        return false;
    }
    const QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        error = QStringLiteral("總部連線設定檔格式錯誤: ") + file;
        return false;
    }
    link.storeId = ini.value(kStore).toString().trimmed();
    link.secret = ini.value(kSecret).toString().trimmed();
    link.certSha256 = normalDigest(ini.value(kCert).toString());
    return true;
}

bool StoreLink::write(const QString& file, QString& error) const
{
    // QSettings cannot write through QSaveFile; the lines are few and plain.
    const QByteArray text =
        "[HQ]\nStoreID=" + storeId.toUtf8() + "\nSecret=" + secret.toUtf8() + "\nCertSHA256=" + certSha256.toUtf8() + "\n";
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || out.write(text) != text.size() || !out.commit()) {
        error =
            QStringLiteral("無法寫入總部連線設定檔: ") + file + QStringLiteral(" (") + out.errorString() + QStringLiteral(")");
        return false;
    }
    return true;
}
