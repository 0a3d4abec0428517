/*
 * Converts dates between stored text and the displayed styles. readDate turns a date, a date-time
 * or a year/month/day text with an optional time into a date-time. DBDateSave turns text typed in
 * the context's calendar style into text readDate accepts, and DBDateDisp writes any readable
 * value in a given style or the context's. dateAddSep inserts the context's separator into bare
 * six- or eight-digit text.
 */
#include "frame/datetext.h"
#include "frame/appcontext.h"

#include <QRegularExpression>

std::optional<QDateTime> readDate(const QVariant& value)
{
    // An invalid date gives nothing rather than a null date-time.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? std::optional(value.toDate().startOfDay()) : std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? std::optional(value.toDateTime()) : std::nullopt;
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    // Year of four digits or of one or two, separators slash, dot or dash, then optionally hours
    // and minutes after spaces or a T, with seconds and a fraction optional; the fraction is
    // matched but ignored.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4}|\d{1,2})[/.\-](\d{1,2})[/.\-](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?)?\s*$)"));
    const auto m = re.match(value.toString());
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(1).toInt();
    // Two-digit years pivot at 30: "29" becomes 2029, "30" becomes 1930.
    if (m.captured(1).size() <= 2)
        year += year < 30 ? 2000 : 1900;
    // QDate rejects impossible days, so "2023/02/30" gives nothing.
    const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        // Missing seconds read as 0; an hour of 25 makes the time invalid and the whole value
        // unreadable.
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

// Text already holding the separator is returned as it is; "230115" becomes "23/01/15", "20230115"
// becomes "2023/01/15", any other length gives empty text.
QString dateAddSep(const AppContext& ctx, const QString& text)
{
    const QString& sep = ctx.gDateSep;
    if (text.contains(sep))
        return text;
    if (text.size() == 6)
        return text.left(2) + sep + text.mid(2, 2) + sep + text.right(2);
    if (text.size() == 8)
        return text.left(4) + sep + text.mid(4, 2) + sep + text.right(2);
    return {};
}

namespace {

bool isIsoStyle(const QString& style)
{
    return style == QStringLiteral("yyyy-MM-dd") || style == QStringLiteral("yyyy-MM-DD")
        || style == QStringLiteral("YYYY-MM-DD");
}

// Years of the Minguo calendar: 2023 gives "112" and 1920 gives "09"; the width of 2 is only a
// minimum.
QString rocYear(const QDate& d)
{
    return QStringLiteral("%1").arg(d.year() - 1911, 2, 10, QLatin1Char('0'));
}

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Empty text means the typed date was not accepted.
QString DBDateSave(const AppContext& ctx, const QString& text)
{
    const QString t = text.trimmed();
    const QString& style = ctx.gCalendar;
    // Two-digit year plus 1911: "99/03/05" becomes "2010/03/05".
    if (style == QStringLiteral("CC/MM/DD")) {
        if (text.size() != 8)
            return {};
        bool ok = false;
        const int year = t.left(2).toInt(&ok) + 1911;
        if (!ok)
            return {};
        const QString result = QString::number(year) + QLatin1Char('/') + t.mid(3, 2) + QLatin1Char('/') + t.right(2);
        return readDate(result) ? result : QString();
    }
    // Four-digit styles are stored as typed, trimmed, once they read as a date.
    if (style == QStringLiteral("YYYY/MM/DD") || isIsoStyle(style))
        return text.size() == 10 && readDate(t) ? t : QString();
    // Any other style is taken as a two-digit year of this century: "23/01/15" becomes
    // "2023/01/15".
    const QString result = QStringLiteral("20") + t;
    return readDate(result) ? result : QString();
}

QString DBDateDisp(const AppContext& ctx, const QVariant& value, const QString& styleArg)
{
    const auto dt = readDate(value);
    if (!dt)
        return {};
    const QDate d = dt->date();
    // An explicit style overrides the context's calendar.
    const QString style = styleArg.isEmpty() ? ctx.gCalendar : styleArg;
    const QString& sep = ctx.gDateSep;
    if (style == QStringLiteral("YYYY/MM/DD"))
        return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + sep + two(d.month()) + sep + two(d.day());
    if (isIsoStyle(style))
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    if (style == QStringLiteral("CC/MM/DD"))
        return rocYear(d) + sep + two(d.month()) + sep + two(d.day());
    if (style == QStringLiteral("YY/MM/DD"))
        return two(d.year() % 100) + sep + two(d.month()) + sep + two(d.day());
    // 2023-01-15 shows as "1120115".
    if (style == QStringLiteral("CCMMDD"))
        return rocYear(d) + two(d.month()) + two(d.day());
    if (style == QStringLiteral("YYMMDD"))
        return d.toString(QStringLiteral("yyMMdd"));
    if (style == QStringLiteral("YYYY/MM"))
        return d.toString(QStringLiteral("yyyy/MM"));
    // Any other style is a date pattern of its own; years and days may be written in capitals.
    QString pattern = ctx.gCalendar;
    // "YYYY.MM.DD" becomes the Qt pattern "yyyy.MM.dd"; M is left alone because in Qt's patterns
    // it already means the month.
    pattern.replace(QLatin1Char('Y'), QLatin1Char('y')).replace(QLatin1Char('D'), QLatin1Char('d'));
    return d.toString(pattern);
}
