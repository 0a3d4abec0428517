/*
 * Writes each log line whole to standard error and flushes it at once. field builds the quoted
 * key/value parts that keep a line unbroken.
 */
#include "hqd/servicelog.h"

#include <cstdio>

namespace servicelog {

void write(Level level, const QString& text)
{
    // Info with text "x" gives "<6>x" followed by a newline.
    const QByteArray line = QStringLiteral("<%1>").arg(static_cast<int>(level)).toUtf8() + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

QString field(const QString& key, const QString& value)
{
    QString clean;
    clean.reserve(value.size());
    for (const QChar c : value) {
        if (c.category() == QChar::Other_Control)
            clean += QLatin1Char(' ');
        else if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            clean += QLatin1Char('\\') + c;
        else
            clean += c;
    }
    return QLatin1Char(' ') + key + QStringLiteral("=\"") + clean + QLatin1Char('"');
}

}  // namespace servicelog
