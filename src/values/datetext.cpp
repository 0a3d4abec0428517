#include "values/datetext.h"

#include <QRegularExpression>
#include <algorithm>

std::optional<QDateTime> readDate(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? std::optional(value.toDate().startOfDay()) : std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? std::optional(value.toDateTime()) : std::nullopt;
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4}|\d{1,2})[/.\-](\d{1,2})[/.\-](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?)?\s*$)"));
    const auto m = re.match(value.toString());
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(1).toInt();
    if (m.captured(1).size() <= 2)
        year += year < 30 ? 2000 : 1900;
    const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

namespace {

bool isIsoStyle(const QString& style)
{
    return style == QStringLiteral("yyyy-MM-dd") || style == QStringLiteral("yyyy-MM-DD")
        || style == QStringLiteral("YYYY-MM-DD");
}

bool isRocStyle(const QString& style)
{
    return style == QStringLiteral("CC/MM/DD") || style == QStringLiteral("CCMMDD");
}

// Clerks put dashes or dots between the parts as often as the installation's own separator.
bool hasSeparator(const QString& text, const QString& sep)
{
    return text.contains(sep) || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('-'))
        || text.contains(QLatin1Char('.'));
}

bool isDigits(QStringView text, qsizetype from, qsizetype to)
{
    if (text.size() < from || text.size() > to)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString rocYear(const QDate& d)
{
    return QStringLiteral("%1").arg(d.year() - 1911, 2, 10, QLatin1Char('0'));
}

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The year a typed year part stands for. Four digits are the year itself in every style, so a
// date written plain (yyyy/MM/dd, as lists show a row just read back) passes in any style;
// shorter years are ROC years (1-3 digits) in the ROC styles, years of this century (2 digits)
// in the two-digit styles, and nothing in the four-digit ones.
std::optional<int> yearOf(QStringView digits, const QString& style)
{
    const int value = digits.toInt();
    if (digits.size() == 4)
        return value;
    if (style == QStringLiteral("YYYY/MM/DD") || isIsoStyle(style))
        return std::nullopt;
    if (isRocStyle(style))
        return value >= 1 ? std::optional(value + 1911) : std::nullopt;
    return digits.size() == 2 ? std::optional(2000 + value) : std::nullopt;
}

// A date typed with separators (year, month and day of two digits each) or as digits only
// (the year, then month and day of two digits each), read in `style`.
std::optional<QDate> typedDate(const QString& text, const QString& sep, const QString& style)
{
    QString t = text.trimmed();
    if (!sep.isEmpty())
        t.replace(sep, QStringLiteral("/"));
    t.replace(QLatin1Char('-'), QLatin1Char('/')).replace(QLatin1Char('.'), QLatin1Char('/'));
    QStringView year, month, day;
    const QList<QStringView> parts = QStringView(t).split(u'/');
    if (parts.size() == 3) {
        year = parts[0];
        month = parts[1];
        day = parts[2];
    } else if (parts.size() == 1 && isDigits(t, 6, 8)) {
        year = QStringView(t).left(t.size() - 4);
        month = QStringView(t).right(4).left(2);
        day = QStringView(t).right(2);
    } else {
        return std::nullopt;
    }
    if (!isDigits(year, 1, 4) || !isDigits(month, 2, 2) || !isDigits(day, 2, 2))
        return std::nullopt;
    const std::optional<int> y = yearOf(year, style);
    if (!y)
        return std::nullopt;
    const QDate date(*y, month.toInt(), day.toInt());
    return date.isValid() ? std::optional(date) : std::nullopt;
}

}  // namespace

QString dateAddSep(const DateStyle& dates, const QString& text)
{
    const QString& sep = dates.separator;
    if (hasSeparator(text, sep))
        return text;
    const QString t = text.trimmed();
    if (!isDigits(t, 6, 8))
        return {};
    // Six digits carry a two-digit year, eight a full one; seven only a ROC year past 99.
    if (t.size() == 7 && !isRocStyle(dates.calendar))
        return {};
    const qsizetype yearLength = t.size() - 4;
    return t.left(yearLength) + sep + t.mid(yearLength, 2) + sep + t.right(2);
}

QString DBDateSave(const DateStyle& dates, const QString& text)
{
    const std::optional<QDate> date = typedDate(text, dates.separator, dates.calendar);
    if (!date)
        return {};
    return date->toString(isIsoStyle(dates.calendar) ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy/MM/dd"));
}

QString DBDateDisp(const DateStyle& dates, const QVariant& value, const QString& styleArg)
{
    const auto dt = readDate(value);
    if (!dt)
        return {};
    const QDate d = dt->date();
    const QString style = styleArg.isEmpty() ? dates.calendar : styleArg;
    const QString& sep = dates.separator;
    if (style == QStringLiteral("YYYY/MM/DD"))
        return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + sep + two(d.month()) + sep + two(d.day());
    if (isIsoStyle(style))
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    if (style == QStringLiteral("CC/MM/DD"))
        return rocYear(d) + sep + two(d.month()) + sep + two(d.day());
    if (style == QStringLiteral("YY/MM/DD"))
        return two(d.year() % 100) + sep + two(d.month()) + sep + two(d.day());
    if (style == QStringLiteral("CCMMDD"))
        return rocYear(d) + two(d.month()) + two(d.day());
    if (style == QStringLiteral("YYMMDD"))
        return d.toString(QStringLiteral("yyMMdd"));
    if (style == QStringLiteral("YYYY/MM"))
        return d.toString(QStringLiteral("yyyy/MM"));
    // Any other style is a date pattern of its own; years and days may be written in capitals.
    QString pattern = dates.calendar;
    pattern.replace(QLatin1Char('Y'), QLatin1Char('y')).replace(QLatin1Char('D'), QLatin1Char('d'));
    return d.toString(pattern);
}
