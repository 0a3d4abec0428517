#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

class AppContext;

// A date value or a text that reads as a date: year-month-day with "/", "-" or "." between,
// an optional time of day; two-digit years 00-29 are 20xx, 30-99 19xx.
std::optional<QDateTime> readDate(const QVariant& value);

// Puts separators into a date typed as 6 or 8 digits; empty for other lengths.
QString dateAddSep(const AppContext& ctx, const QString& text);
// The storable form of a date typed in the installation's calendar style; empty when invalid.
QString DBDateSave(const AppContext& ctx, const QString& text);
// The display form of a date in `style` (default: the installation's); empty when no date.
QString DBDateDisp(const AppContext& ctx, const QVariant& value, const QString& style = {});
