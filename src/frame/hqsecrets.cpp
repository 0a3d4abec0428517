/*
 * Reads and writes the headquarters settings in the per-user settings store, under one application
 * name and section. The code and the password pass through Encrypt, keyed by the application name,
 * both when stored and when read. The port is stored as plain decimal text and is checked against
 * 1..65535 on both ways.
 */
#include "frame/hqsecrets.h"
#include "frame/scramble.h"
#include "frame/settingsstore.h"

namespace {

const QString kApp = QStringLiteral("MZ_QRW");
const QString kSection = QStringLiteral("HQ");
const QString kCodeKey = QStringLiteral("TCPCNT");
const QString kPasswordKey = QStringLiteral("DBPWD");
const QString kPortKey = QStringLiteral("DBPORT");

bool isPort(int port)
{
    return port >= 1 && port <= 65535;
}

QString read(const QString& key)
{
    return Encrypt(settingsstore::get(kApp, kSection, key), kApp);
}

bool write(const QString& key, const QString& value)
{
    return settingsstore::set(kApp, kSection, key, Encrypt(value, kApp));
}

}  // namespace

namespace hqsecrets {
QString accessCode()
{
    return read(kCodeKey);
}
QString databasePassword()
{
    return read(kPasswordKey);
}
int databasePort()
{
    bool ok = false;
    // The text is trimmed before toInt. Text such as "abc" or "70000" falls back to the default
    // port.
    const int port = settingsstore::get(kApp, kSection, kPortKey).trimmed().toInt(&ok);
    return ok && isPort(port) ? port : kDefaultDatabasePort;
}
bool setAccessCode(const QString& code)
{
    return write(kCodeKey, code);
}
bool setDatabasePassword(const QString& password)
{
    return write(kPasswordKey, password);
}
bool setDatabasePort(int port)
{
    return isPort(port) && settingsstore::set(kApp, kSection, kPortKey, QString::number(port));
}
}  // namespace hqsecrets
