#pragma once
#include <QString>

// Passwords are kept only as a salted, slow hash in one text field:
//   pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>
namespace passwordhash {

// The count a new hash is made with.
inline constexpr int kIterations = 310000;

// A new hash of `password` with a fresh random salt. Tests give a small `iterations` to run the same path quickly.
QString make(const QString& password, int iterations = kIterations);

// Whether `password` matches `stored`; false for anything not in the form above. The keys are
// compared in constant time, so the time taken tells nothing of how much of a guess was right.
bool matches(const QString& password, const QString& stored);

}  // namespace passwordhash
