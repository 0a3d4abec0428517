#pragma once
#include <QDate>
#include <QString>
#include <optional>

// A date as a store's screen shows it, in whatever calendar style and separator the store uses:
// year, month and day with any separator between them, or as digits only; four-digit years,
// ROC years (one to three digits) and two-digit years of this century. A two-digit year reads
// both as a ROC year and as a year of this century: the reading nearer to `today` is taken, as a
// sale is made around the day it is announced. Nothing when no style reads the text as a date.
std::optional<QDate> readShownDate(const QString& shown, const QDate& today);
