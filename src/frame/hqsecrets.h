#pragma once
#include <QString>

// The headquarters settings of an installation: the four-digit access code of the TCP greeting
// and the password of the headquarters database account, kept in the per-user settings store
// beside the main database password (MZ_QRW / HQ), scrambled the same way and empty when unset;
// and, in plain text beside them, the port of the headquarters database server.
namespace hqsecrets {
inline constexpr int kDefaultDatabasePort = 5432;

QString accessCode();
QString databasePassword();
// The stored port, or the default when none (or no valid port number) is stored.
int databasePort();
bool setAccessCode(const QString& code);
bool setDatabasePassword(const QString& password);
// False for a number outside 1..65535 (nothing is stored then) or when the store cannot be written.
bool setDatabasePort(int port);
}  // namespace hqsecrets
