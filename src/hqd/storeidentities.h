#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

// The stores that may greet headquarters under their own name, each with the digest of its secret. The secret is long
// and random, so one SHA-256 is as good as a slow hash and lets every greeting be checked at once.
class StoreIdentities {
public:
    // A new secret: 32 bytes from the system's random source, in hex.
    static QString newSecret();
    // The digest kept for `secret`, in hex.
    static QString digest(const QByteArray& secret);

    // The digests as text, a line "STORE<TAB>DIGEST" each, and back: how they cross from a worker thread.
    static QString toLines(const QHash<QString, QString>& digests);
    static QHash<QString, QString> fromLines(const QString& lines);

    void replace(const QHash<QString, QString>& digests) { m_digests = digests; }
    const QHash<QString, QString>& digests() const { return m_digests; }
    // The digest `storeId` greets with now, or empty when it has none.
    QString digestOf(const QString& storeId) const { return m_digests.value(storeId); }
    // Whether `secret` is the store's, in a time that does not depend on where a wrong one differs.
    bool verify(const QString& storeId, const QByteArray& secret) const;
    qsizetype size() const { return m_digests.size(); }

private:
    QHash<QString, QString> m_digests;
};
