// libFuzzer target for the number a clerk types into an entry field (count, price, amount): what
// reads as a number is finite and reads back the same from its own shortest text.
#include "fuzzcheck.h"
#include "screen/entrynumber.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromStdString(std::string(reinterpret_cast<const char*>(data), size));
    const std::optional<double> value = entryNumber(text);
    if (!value)
        return 0;
    check(std::isfinite(*value));
    check(entryNumber(QString::number(*value, 'g', 17)) == value);
    check(entryNumber(QLatin1Char(' ') + text + QLatin1Char(' ')) == value);
    return 0;
}
