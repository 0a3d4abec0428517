/*
 * Finds one key's value in the text of a settings file. The bytes are read as UTF-8 when they
 * decode without error, and otherwise as Big5. The text is then scanned line by line for the first
 * matching key inside a matching section.
 */
#include "frame/initext.h"
#include "values/big5.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

// Settings files come from Windows installations (Big5) or from a Linux editor (UTF-8).
QString decodeSettingsText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return big5::decode(bytes);
}

}  // namespace

QString iniValue(const QByteArray& bytes, const QString& section, const QString& key)
{
    const QString text = decodeSettingsText(bytes);
    bool inSection = false;
    // A key seen before any section header, or under another section, is skipped. A later header
    // with the same name turns matching back on.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // A lone quote character is kept as it is, since both quotes must be present.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // The first matching line wins. Its quotes are stripped before the value is cut to 255
        // characters.
        return value.left(255);
    }
    return {};
}
