/*
 * Loads the service's INI settings into HqdConfig and checks them. Whole numbers go through
 * intSetting, which keeps the default and records an error when a value is out of range.
 * loadHqdConfig lets several settings run and tests the shared error at a few checkpoints, so a
 * later bad value replaces an earlier message. Passwords and keys come only from secret files that
 * their group and others cannot read. The service must end up with TLS, a list of legacy
 * addresses, or both, and a select list adds a second, separate reading account.
 */
#include "hqd/hqdconfig.h"
#include "db/connstring.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>

namespace {

// A whole number setting within limits; `ok` false (and `error` set) when it is something else.
int intSetting(const QSettings& ini, const QString& key, int fallback, int low, int high, QString& error)
{
    const QVariant value = ini.value(key);
    // An absent key keeps the default without touching `error`.
    if (!value.isValid())
        return fallback;
    bool ok = false;
    // A value like ' 42 ' reads as 42; '4.2' or 'abc' does not.
    const int n = value.toString().trimmed().toInt(&ok);
    if (!ok || n < low || n > high) {
        // Overwrites any earlier message; the caller tests `error` only afterwards.
        error = QStringLiteral("%1 must be a whole number from %2 to %3").arg(key).arg(low).arg(high);
        return fallback;
    }
    return n;
}

QString textSetting(const QSettings& ini, const QString& key, const QString& fallback)
{
    // A value with commas reads as a list.
    const QString text = ini.value(key).toStringList().join(QLatin1Char(',')).trimmed();
    return text.isEmpty() ? fallback : text;
}

bool readDatabase(const QSettings& ini, const QString& group, DatabaseSettings& db, QString& error)
{
    const QString g = group + QLatin1Char('/');
    db.host = textSetting(ini, g + QStringLiteral("host"), db.host);
    db.port = intSetting(ini, g + QStringLiteral("port"), db.port, 1, 65535, error);
    db.name = textSetting(ini, g + QStringLiteral("name"), db.name);
    db.user = textSetting(ini, g + QStringLiteral("user"), db.user);
    db.statementTimeoutSecs =
        intSetting(ini, g + QStringLiteral("statement_timeout_secs"), db.statementTimeoutSecs, 1, 3600, error);
    // Also stops on an error left in `error` by earlier settings in the caller.
    if (!error.isEmpty())
        return false;
    const QString passwordFile = textSetting(ini, g + QStringLiteral("password_file"), QString());
    if (passwordFile.isEmpty()) {
        error = g + QStringLiteral("password_file is not set");
        return false;
    }
    // The password comes only from this file, never from the settings.
    return readSecretFile(passwordFile, db.password, error);
}

bool readAddressList(const QString& key, const QString& list, AddressList& addresses, QString& error)
{
    for (const QString& entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = entry.trimmed();
        // A plain address is that one host: /32 for IPv4, /128 for IPv6.
        QPair<QHostAddress, int> subnet;
        if (item.contains(QLatin1Char('/'))) {
            // parseSubnet gives a null address for text it cannot parse, which is caught below.
            subnet = QHostAddress::parseSubnet(item);
        } else {
            subnet.first = QHostAddress(item);
            // Text that is no address has no IPv4 protocol, so it gets 128 and is refused below as
            // null.
            subnet.second = subnet.first.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128;
        }
        if (subnet.first.isNull()) {
            error = key + QStringLiteral(": not an address or subnet: ") + item;
            return false;
        }
        // Subnets already read stay in the list when a later entry fails, but the load then fails.
        addresses.subnets << subnet;
    }
    return true;
}

// Opens a secret file for reading; false with `error` when it cannot be read or may be read by its group or others.
bool openSecretFile(QFile& f, QString& error)
{
    // Tested before opening: a missing file shows no permission bits, so it passes here and fails
    // at open().
    if (QFileInfo(f.fileName()).permissions() & (QFile::ReadGroup | QFile::ReadOther)) {
        error = QStringLiteral("secret file may be read by others than its owner (chmod 600): ") + f.fileName();
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read secret file: ") + f.fileName();
        return false;
    }
    return true;
}

// The certificate the stores pin and its key, the key in a secret file.
bool readTls(const QSettings& ini, HqdConfig& config, QString& error)
{
    const QString certificateFile = textSetting(ini, QStringLiteral("tls/certificate"), QString());
    const QString keyFile = textSetting(ini, QStringLiteral("tls/key_file"), QString());
    // Neither set means no TLS. Setting just one fails below, since an empty path yields no
    // certificate or cannot be opened.
    if (certificateFile.isEmpty() && keyFile.isEmpty())
        return true;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile);
    if (certificates.isEmpty()) {
        error = QStringLiteral("tls/certificate: no PEM certificate in ") + certificateFile;
        return false;
    }
    QFile key(keyFile);
    if (!openSecretFile(key, error))
        return false;
    const QByteArray pem = key.readAll();
    // Tried as RSA, then as EC; an encrypted key reads as null in both.
    QSslKey privateKey(pem, QSsl::Rsa);
    if (privateKey.isNull())
        privateKey = QSslKey(pem, QSsl::Ec);
    if (privateKey.isNull()) {
        error = QStringLiteral("tls/key_file: no unencrypted RSA or EC key in PEM form in ") + keyFile;
        return false;
    }
    // Built from the defaults, then limited to TLS 1.2 or later.
    config.tls = QSslConfiguration::defaultConfiguration();
    config.tls.setLocalCertificateChain(certificates);
    config.tls.setPrivateKey(privateKey);
    config.tls.setProtocol(QSsl::TlsV1_2OrLater);
    config.tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    config.tlsConfigured = true;
    return true;
}

}  // namespace

QString DatabaseSettings::cntStr() const
{
    // Host and port go in as they are; name, user and password go through connstring::quoteValue.
    return QStringLiteral("Provider=PostgreSQL;Server=") + host + QStringLiteral(";Port=") + QString::number(port)
        + QStringLiteral(";Database=") + connstring::quoteValue(name) + QStringLiteral(";User ID=") + connstring::quoteValue(user)
        + QStringLiteral(";Password=") + connstring::quoteValue(password) + QStringLiteral(";");
}

bool readSecretFile(const QString& file, QString& secret, QString& error)
{
    QFile f(file);
    if (!openSecretFile(f, error))
        return false;
    // Only the first line is read, bounded by 4096, and CR and LF are removed, so a file written
    // with Windows line ends reads the same.
    secret = QString::fromUtf8(f.readLine(4096)).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (secret.isEmpty()) {
        error = QStringLiteral("secret file is empty: ") + file;
        return false;
    }
    return true;
}

bool loadHqdConfig(const QString& file, HqdConfig& config, QString& error)
{
    // Checked first: QSettings on a missing file reads as empty rather than failing.
    if (!QFileInfo(file).isFile()) {
        error = QStringLiteral("no settings file: ") + file;
        return false;
    }
    const QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        error = QStringLiteral("settings file cannot be read: ") + file;
        return false;
    }
    const QString address = textSetting(ini, QStringLiteral("listen/address"), QStringLiteral("0.0.0.0"));
    if (!config.address.setAddress(address)) {
        error = QStringLiteral("listen/address is not an address: ") + address;
        return false;
    }
    // Each listen setting may set `error`; they are tested together at the database step.
    config.port = static_cast<quint16>(intSetting(ini, QStringLiteral("listen/port"), config.port, 0, 65535, error));
    config.maxClients = intSetting(ini, QStringLiteral("listen/max_clients"), config.maxClients, 1, 10000, error);
    config.maxRequestBytes =
        intSetting(ini, QStringLiteral("listen/max_request_bytes"), int(config.maxRequestBytes), 256, 1024 * 1024, error);
    config.idleTimeoutSecs = intSetting(ini, QStringLiteral("listen/idle_timeout_secs"), config.idleTimeoutSecs, 1, 3600, error);
    config.greetingTimeoutSecs =
        intSetting(ini, QStringLiteral("listen/greeting_timeout_secs"), config.greetingTimeoutSecs, 1, 600, error);
    config.frameTimeoutSecs =
        intSetting(ini, QStringLiteral("listen/frame_timeout_secs"), config.frameTimeoutSecs, 1, 600, error);
    config.maxClientsPerAddress =
        intSetting(ini, QStringLiteral("listen/max_clients_per_address"), config.maxClientsPerAddress, 1, 10000, error);
    config.maxUnreadReplyBytes = intSetting(ini, QStringLiteral("listen/max_unread_reply_bytes"), int(config.maxUnreadReplyBytes),
                                            4096, 64 * 1024 * 1024, error);
    config.connections = intSetting(ini, QStringLiteral("database/connections"), config.connections, 1, 64, error);
    // Checking `error` before readDatabase stops on a bad listen value; readDatabase tests it
    // again after its own numbers.
    if (!error.isEmpty() || !readDatabase(ini, QStringLiteral("database"), config.database, error))
        return false;

    if (!readTls(ini, config, error))
        return false;
    // The shared code and plain TCP: only for the addresses listed, and only when a list is given.
    if (!readAddressList(QStringLiteral("access/legacy_addresses"),
                         textSetting(ini, QStringLiteral("access/legacy_addresses"), QString()), config.access.legacy, error))
        return false;
    // Legacy access needs the code file. Without legacy access, TLS must be configured, so at
    // least one way in exists.
    if (!config.access.legacy.isEmpty()) {
        const QString codeFile = textSetting(ini, QStringLiteral("access/code_file"), QString());
        QString code;
        if (codeFile.isEmpty()) {
            error = QStringLiteral("access/code_file is not set, but access/legacy_addresses is");
            return false;
        }
        if (!readSecretFile(codeFile, code, error))
            return false;
        // Spaces around the code are removed here, unlike in readSecretFile, and the code is kept
        // as Latin-1 bytes.
        config.access.sharedCode = code.trimmed().toLatin1();
    } else if (!config.tlsConfigured) {
        error = QStringLiteral("tls/certificate and tls/key_file are not set: no store could connect");
        return false;
    }
    config.maxWrongCodes = intSetting(ini, QStringLiteral("access/max_wrong_codes"), config.maxWrongCodes, 1, 1000, error);
    config.maxWrongPerStore =
        intSetting(ini, QStringLiteral("access/max_wrong_per_store"), config.maxWrongPerStore, 1, 10000, error);
    config.lockoutSecs = intSetting(ini, QStringLiteral("access/lockout_secs"), config.lockoutSecs, 1, 86400, error);
    config.secretRefreshSecs =
        intSetting(ini, QStringLiteral("access/secret_refresh_secs"), config.secretRefreshSecs, 1, 3600, error);
    // Tests the four access numbers above.
    if (!error.isEmpty())
        return false;

    if (!readAddressList(QStringLiteral("select/allow"), textSetting(ini, QStringLiteral("select/allow"), QString()),
                         config.select.allowed, error))
        return false;
    if (!config.select.allowed.isEmpty()) {
        // Where the database is, unless told otherwise; the account is its own.
        config.reader = config.database;
        config.reader.user.clear();
        config.reader.password.clear();
        if (!readDatabase(ini, QStringLiteral("select"), config.reader, error))
            return false;
        // The same account as the writing one is refused, so the select service cannot write
        // through it.
        if (config.reader.user.isEmpty() || config.reader.user == config.database.user) {
            error = QStringLiteral("select/user must name an account of its own that can only read");
            return false;
        }
        config.select.readerConfigured = true;
        config.maxReplyChars =
            intSetting(ini, QStringLiteral("select/max_reply_chars"), int(config.maxReplyChars), 1024, 8 * 1024 * 1024, error);
    }
    // Catches an out-of-range select/max_reply_chars.
    return error.isEmpty();
}
