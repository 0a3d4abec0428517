#include "db/connstring.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>

namespace {

struct Pair {
    QString key;
    QString value;
};

// The inside of a braced value: "}}" stands for "}". `from` is just past the opening brace;
// returns the position just past the closing one (the end when it is missing).
qsizetype readBraced(const QString& s, qsizetype from, QString& value)
{
    qsizetype i = from;
    while (i < s.size()) {
        if (s[i] == QLatin1Char('}')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('}')) {
                value += QLatin1Char('}');
                i += 2;
                continue;
            }
            return i + 1;
        }
        value += s[i++];
    }
    return i;
}

QList<Pair> pairsOf(const QString& s)
{
    QList<Pair> pairs;
    qsizetype i = 0;
    while (i < s.size()) {
        qsizetype eq = i;
        while (eq < s.size() && s[eq] != QLatin1Char('=') && s[eq] != QLatin1Char(';'))
            ++eq;
        if (eq >= s.size() || s[eq] == QLatin1Char(';')) {  // a part without "=" names nothing
            i = eq + 1;
            continue;
        }
        Pair pair{s.mid(i, eq - i).trimmed(), {}};
        qsizetype v = eq + 1;
        while (v < s.size() && s[v].isSpace())
            ++v;
        if (v < s.size() && s[v] == QLatin1Char('{'))
            v = readBraced(s, v + 1, pair.value);
        qsizetype end = v;
        while (end < s.size() && s[end] != QLatin1Char(';'))
            ++end;
        pair.value += s.mid(v, end - v).trimmed();  // braces keep the blanks they enclose
        pairs << pair;
        i = end + 1;
    }
    return pairs;
}

// A password key and its value as written, braced (closed or not) or plain.
const QRegularExpression& passwordPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((password|pwd)(\s*=\s*)(\{(?:[^}]|\}\})*\}?|[^;]*))"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

}  // namespace

namespace connstring {

QString value(const QString& cntStr, const QString& key)
{
    for (const Pair& pair : pairsOf(cntStr))
        if (pair.key.compare(key, Qt::CaseInsensitive) == 0)
            return pair.value;
    return {};
}

bool hasKey(const QString& cntStr, const QString& key)
{
    const QList<Pair> pairs = pairsOf(cntStr);
    return std::any_of(pairs.begin(), pairs.end(),
                       [&](const Pair& pair) { return pair.key.compare(key, Qt::CaseInsensitive) == 0; });
}

QString quoteValue(const QString& value)
{
    static const QRegularExpression special(QStringLiteral(R"([;={}'"]|^\s|\s$)"));
    if (!value.contains(special))
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QStringList secrets(const QString& cntStr)
{
    QStringList found;
    for (auto it = passwordPattern().globalMatch(cntStr); it.hasNext();) {
        const QString written = it.next().captured(3);
        QString secret;
        if (written.startsWith(QLatin1Char('{')))
            readBraced(written, 1, secret);
        else
            secret = written.trimmed();
        if (!secret.isEmpty())
            found << secret;
    }
    return found;
}

QString masked(const QString& text, const QStringList& extraSecrets)
{
    // First every secret wherever it stands (also inside a value that swallowed it, or in a
    // driver's reason), longest first so that no part of a longer one is left; then every
    // password value still written after its key.
    QStringList all = extraSecrets + secrets(text);
    for (const QString& s : QStringList(all))
        all << QString(s).replace(QLatin1Char('}'), QStringLiteral("}}"));
    all.removeAll(QString());
    all.removeDuplicates();
    std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // One pass: what stands in for one secret is never searched for the next, so a secret made
    // of asterisks cannot multiply the text (every "pwd=*" of a string tripled it).
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const QStringView rest = QStringView(text).sliced(at);
        const auto secret = std::find_if(all.cbegin(), all.cend(), [&](const QString& s) { return rest.startsWith(s); });
        if (secret != all.cend()) {
            out += QStringLiteral("***");
            at += secret->size();
        } else {
            out += text[at++];
        }
    }
    out.replace(passwordPattern(), QStringLiteral("\\1\\2***"));
    return out;
}

}  // namespace connstring
