/*
 * Turns entry-field text into a finite double, and into a count only when that double is whole and
 * no further than 2^53 from zero.
 */
#include "screen/entrynumber.h"

#include <QLocale>
#include <cmath>

std::optional<double> entryNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

std::optional<qint64> entryCount(const QString& text)
{
    // Past 2^53 not every whole number is a double, so larger counts are refused.
    constexpr double kExactWhole = 9007199254740992.0;  // 2^53
    const std::optional<double> value = entryNumber(text);
    if (!value || std::trunc(*value) != *value || std::fabs(*value) > kExactWhole)
        return std::nullopt;
    return qint64(*value);
}
