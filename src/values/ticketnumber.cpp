/*
 * Normalises typed ticket numbers and reads numeric tails. tailDigits keeps the leading run of
 * digits and strips its leading zeros. tailValue and lengthSetting convert that text and give
 * nothing, or 0, when the value does not fit.
 */
#include "values/ticketnumber.h"

#include <algorithm>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

}  // namespace

QString ticketNumberText(const QString& typed)
{
    // The text is trimmed twice because the ideographic space only becomes an ASCII blank inside
    // the loop.
    QString text = typed.trimmed();
    for (QChar& c : text) {
        // The full-width forms U+FF01..U+FF5E stand 0xFEE0 above their ASCII letters and digits.
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(c.unicode() - 0xFEE0);
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    return text.trimmed().toUpper();
}

bool isDigitTail(QStringView tail)
{
    return !tail.isEmpty() && std::all_of(tail.begin(), tail.end(), isDigit);
}

QString tailDigits(QStringView tail)
{
    qsizetype end = 0;
    while (end < tail.size() && isDigit(tail[end]))
        ++end;
    qsizetype begin = 0;
    // Stops one short of end, so an all-zero run keeps one digit: "000" gives begin 2 and yields
    // "0", not an empty text.
    while (begin < end - 1 && tail[begin] == u'0')
        ++begin;
    return end == 0 ? QStringLiteral("0") : tail.mid(begin, end - begin).toString();
}

std::optional<qint64> tailValue(QStringView tail)
{
    bool fits = false;
    const qint64 value = tailDigits(tail).toLongLong(&fits);
    return fits ? std::optional(value) : std::nullopt;
}

int lengthSetting(const QString& text)
{
    const std::optional<qint64> value = tailValue(QStringView(text).trimmed());
    // A value above int's maximum reads as 0, the same as a text that starts with no digit.
    return value && *value <= std::numeric_limits<int>::max() ? int(*value) : 0;
}
