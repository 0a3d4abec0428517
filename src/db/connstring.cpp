#include "db/connstring.h"

#include <QStringList>

namespace {

bool isPasswordKey(const QString& key)
{
    const QString k = key.trimmed().toLower();
    return k == QStringLiteral("password") || k == QStringLiteral("pwd") || k.endsWith(QStringLiteral(":database password"));
}

// A braced value ({...}) may hold ";" and "=".
QStringList splitPairs(const QString& cntStr)
{
    QStringList parts;
    QString current;
    int depth = 0;
    for (const QChar c : cntStr) {
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}') && depth > 0)
            --depth;
        if (c == QLatin1Char(';') && depth == 0) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

}  // namespace

namespace connstring {

QString value(const QString& cntStr, const QString& key)
{
    for (const QString& part : splitPairs(cntStr)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

bool hasKey(const QString& cntStr, const QString& key)
{
    for (const QString& part : splitPairs(cntStr)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString masked(const QString& cntStr)
{
    QStringList parts = splitPairs(cntStr);
    for (QString& part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && isPasswordKey(part.left(eq)))
            part = part.left(eq + 1) + QStringLiteral("***");
    }
    return parts.join(QLatin1Char(';'));
}

}  // namespace connstring
