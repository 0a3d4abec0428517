#include "screen/entrynumber.h"

#include <QLocale>
#include <cmath>

std::optional<double> entryNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}
