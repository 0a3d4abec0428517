#include "frame/hqsecrets.h"
#include "frame/scramble.h"
#include "frame/settingsstore.h"

namespace {

const QString kApp = QStringLiteral("MZ_QRW");
const QString kSection = QStringLiteral("HQ");
const QString kCodeKey = QStringLiteral("TCPCNT");
const QString kPasswordKey = QStringLiteral("DBPWD");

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
bool setAccessCode(const QString& code)
{
    return write(kCodeKey, code);
}
bool setDatabasePassword(const QString& password)
{
    return write(kPasswordKey, password);
}
}  // namespace hqsecrets
