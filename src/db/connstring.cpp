#include "db/connstring.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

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
    // By pattern rather than by parsed pairs, so that a malformed string (an unclosed brace,
    // a stray "=") cannot hide a password from the mask. A braced value may hold ";".
    static const QRegularExpression password(QStringLiteral(R"((password|pwd)(\s*=\s*)(\{[^}]*\}?|[^;]*))"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString out = cntStr;
    out.replace(password, QStringLiteral("\\1\\2***"));
    return out;
}

}  // namespace connstring
