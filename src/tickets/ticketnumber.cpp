/*
 * Reads the numeric tail of a ticket number, or a numeric setting. Leading digits are taken, their
 * leading zeros are stripped, and the result is parsed into a 64-bit value.
 */
#include "tickets/ticketnumber.h"

#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

}  // namespace

QString tailDigits(QStringView tail)
{
    qsizetype end = 0;
    while (end < tail.size() && isDigit(tail[end]))
        ++end;
    qsizetype begin = 0;
    // Stopping at end - 1 keeps at least one digit, so "000" gives "0".
    while (begin < end - 1 && tail[begin] == u'0')
        ++begin;
    // A tail that starts with no digit reads as "0".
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
    // A value too large for qint64 or for int gives 0.
    return value && *value <= std::numeric_limits<int>::max() ? int(*value) : 0;
}
