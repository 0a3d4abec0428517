#pragma once
#include <QString>

// The headquarters secrets of an installation: the four-digit access code of the TCP greeting
// and the password of the headquarters database account. Kept in the per-user settings store
// beside the main database password (MZ_QRW / HQ), scrambled the same way; empty when unset.
namespace hqsecrets {
QString accessCode();
QString databasePassword();
bool setAccessCode(const QString& code);
bool setDatabasePassword(const QString& password);
}  // namespace hqsecrets
