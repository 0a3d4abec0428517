/*
 * Makes store secrets, digests them, checks a greeting's secret against the kept digests, and
 * turns the digest table into tab-separated lines and back so it can pass between threads. verify
 * hashes the given secret with digest and compares the hex text through sameSecret.
 */
#include "hqd/storeidentities.h"
#include "hqd/sessionprotocol.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <array>

QString StoreIdentities::newSecret()
{
    std::array<quint32, 8> words;
    // Eight 32-bit words make 32 bytes, which hex turns into 64 characters.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(words.size() * sizeof(quint32))).toHex());
}

QString StoreIdentities::digest(const QByteArray& secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex());
}

bool StoreIdentities::verify(const QString& storeId, const QByteArray& secret) const
{
    // An unknown store costs the same digest, so a guess cannot tell which stores have a secret.
    const auto found = m_digests.constFind(storeId);
    const bool known = found != m_digests.cend();
    const QByteArray kept = known ? found->toLatin1() : QByteArray(64, '0');
    // sameSecret runs before known is tested, so an unknown store still costs a digest and a full
    // comparison. An unknown store is never verified.
    return sameSecret(kept, digest(secret).toLatin1()) && known;
}

QString StoreIdentities::toLines(const QHash<QString, QString>& digests)
{
    QStringList lines;
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        lines << it.key() + QLatin1Char('\t') + it.value();
    return lines.join(QLatin1Char('\n'));
}

QHash<QString, QString> StoreIdentities::fromLines(const QString& lines)
{
    QHash<QString, QString> digests;
    for (const QString& line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Lines with no tab, or with an empty store name before it, are skipped. A repeated store
        // keeps the digest of its last line.
        if (tab > 0)
            digests.insert(line.left(tab), line.mid(tab + 1));
    }
    return digests;
}
