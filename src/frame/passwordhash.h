#pragma once
#include <QString>

// Passwords are kept only as a salted, slow hash in one text field:
//   pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>
namespace passwordhash {

// A new hash of `password` with a fresh random salt.
QString make(const QString& password);

// Whether `password` matches `stored`; false for anything not in the form above. The keys are
// compared in constant time, so the time taken tells nothing of how much of a guess was right.
bool matches(const QString& password, const QString& stored);

}  // namespace passwordhash
