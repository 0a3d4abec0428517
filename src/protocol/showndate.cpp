#include "protocol/showndate.h"
#include "values/datetext.h"

#include <array>
#include <cstdlib>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The styles whose readings cover every form a screen can show: four-digit years read the same
// in all of them.
const std::array<DateStyle, 3>& styles()
{
    static const std::array<DateStyle, 3> styles = {DateStyle{QStringLiteral("YYYY/MM/DD"), QStringLiteral("/")},
                                                    DateStyle{QStringLiteral("CC/MM/DD"), QStringLiteral("/")},
                                                    DateStyle{QStringLiteral("YY/MM/DD"), QStringLiteral("/")}};
    return styles;
}

}  // namespace

std::optional<QDate> readShownDate(const QString& shown, const QDate& today)
{
    const QString text = shown.trimmed();
    if (text.isEmpty() || !isDigit(text.front()) || !isDigit(text.back()))
        return std::nullopt;
    // Whatever separator the store chose: each run of other characters between digits is one "/".
    QString separated;
    for (const QChar c : text) {
        if (isDigit(c))
            separated += c;
        else if (!separated.endsWith(QLatin1Char('/')))
            separated += QLatin1Char('/');
    }
    std::optional<QDate> nearest;
    for (const auto& style : styles()) {
        const auto read = readDate(DBDateSave(style, separated));
        if (!read)
            continue;
        const QDate date = read->date();
        if (!nearest || std::llabs(date.daysTo(today)) < std::llabs(nearest->daysTo(today)))
            nearest = date;
    }
    return nearest;
}
