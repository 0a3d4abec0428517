#pragma once
#include <QString>
#include <optional>

// The number an entry field holds: its trimmed text read as a decimal number ("12", "-3.5",
// "1e3"); nothing for any other text, the empty one and
// infinities included.
std::optional<double> entryNumber(const QString& text);

// The same number when it is whole and exact as such a number (at most 2^53 either way): a count.
std::optional<qint64> entryCount(const QString& text);
