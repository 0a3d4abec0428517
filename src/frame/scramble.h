#pragma once
#include <QString>

// Repeating-key exclusive-or of character codes; its own inverse. Used for the passwords
// kept in the per-user settings store (key "MZ_QRW").
QString Encrypt(const QString& text, const QString& key);
