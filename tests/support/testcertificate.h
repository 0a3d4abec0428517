/*
 * Makes a fresh self-signed P-256 certificate and key in a temporary folder by running openssl,
 * and keeps the certificate's SHA-256 fingerprint. made is true only when openssl exited with
 * status 0, the key's permissions were narrowed to its owner, the certificate reads back as
 * exactly one certificate, and its digest is not empty.
 */
#pragma once
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>

// A self-signed certificate and its key (P-256), made by openssl for one test, as headquarters makes its own.
struct TestCertificate {
    TestCertificate()
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
                       QStringLiteral("30"), QStringLiteral("-subj"), QStringLiteral("/CN=qxhqd-test")});
        // -nodes writes the key unencrypted, and made also requires the key file to be limited to
        // owner read and write.
        made = openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0
            && QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
        const QList<QSslCertificate> read = QSslCertificate::fromPath(certificate);
        if (made && read.size() == 1)
            sha256 = QString::fromLatin1(read.first().digest(QCryptographicHash::Sha256).toHex());
        made = made && !sha256.isEmpty();
    }

    // Declared before certificate and key, whose initialisers call dir.filePath, so the folder
    // exists before the paths are built.
    QTemporaryDir dir;
    QString certificate = dir.filePath(QStringLiteral("hq.crt"));
    QString key = dir.filePath(QStringLiteral("hq.key"));
    QString sha256;  // lower-case hex
    bool made = false;
};
