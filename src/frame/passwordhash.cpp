/*
 * Turns a password into a PBKDF2-HMAC-SHA256 record held in one text field, and checks a password
 * against such a record. make() draws a 16-byte salt from the system generator, derives a 32-byte
 * key and joins the scheme, count, salt and key with '$'. matches() splits the record and refuses
 * any part out of form before it runs the slow derivation. It then compares the keys without an
 * early exit.
 */
#include "frame/passwordhash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored count above this is refused rather than run: a damaged or planted row must not keep
// the sign-in busy for minutes.
constexpr int kMaxIterations = 10000000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    // The key length equals SHA-256's output size, so one block is derived for each run of
    // `iterations`.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kKeyBytes);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are OR-ed over every byte, so the loop runs the same length whichever byte first
    // differs.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

namespace passwordhash {

QString make(const QString& password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = derive(password, salt, iterations);
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
        + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool matches(const QString& password, const QString& stored)
{
    // Base64 never contains '$', so a well-formed record splits into exactly four parts.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool numeric = false;
    const int iterations = parts[1].toInt(&numeric);
    if (!numeric || iterations < 1 || iterations > kMaxIterations)
        return false;
    const auto decode = [](const QString& text) {
        return QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts[2]);
    const auto key = decode(parts[3]);
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes)
        return false;
    return sameBytes(derive(password, salt.decoded, iterations), key.decoded);
}

}  // namespace passwordhash
