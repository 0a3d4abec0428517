#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// The installation's calendar style (gCalendar: "YYYY/MM/DD", "CC/MM/DD", "YY/MM/DD", "yyyy-MM-dd",
// ...) and separator (gDateSep), which every date a clerk types or is shown follows.
struct DateStyle {
    QString calendar = QStringLiteral("YYYY/MM/DD");
    QString separator = QStringLiteral("/");
};

// A date value or a text that reads as a date: year-month-day with "/", "-" or "." between,
// an optional time of day; two-digit years 00-29 are 20xx, 30-99 19xx.
std::optional<QDateTime> readDate(const QVariant& value);

// Puts separators into a date typed as 6 or 8 digits, or 7 (a ROC year past 99) in the ROC
// styles. A text that already has a separator ("/", "-", "." or the installation's) stays as it
// is; other texts give the empty text.
QString dateAddSep(const DateStyle& dates, const QString& text);
// The storable form (yyyy/MM/dd; yyyy-MM-dd in the ISO styles) of a date typed in the
// installation's calendar style, with its separator, "/", "-" or "." between the parts or as
// digits only; empty when it is no date. A four-digit year is read as itself in every style.
QString DBDateSave(const DateStyle& dates, const QString& text);
// The display form of a date in `style` (default: the installation's); empty when no date.
QString DBDateDisp(const DateStyle& dates, const QVariant& value, const QString& style = {});
