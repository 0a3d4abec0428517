// libFuzzer target for the date texts a clerk types and the program shows: every calendar style
// and separator, the input choosing both and the text. A date that is stored shows in the style
// and reads back as the same stored date, wherever the style can write its year.
#include "fuzzcheck.h"
#include "values/datetext.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

const char* const kStyles[] = {"YYYY/MM/DD", "yyyy-MM-dd", "YYYY-MM-DD", "CC/MM/DD", "CCMMDD", "YY/MM/DD", "YYMMDD"};
const char* const kSeparators[] = {"/", "-", "."};

// Whether `style` writes the year of `date` so that it reads back: four-digit years in full, ROC
// years from the republic's first up to three digits (a fourth would read as a year of its own),
// two-digit years within this century.
bool yearWritable(const QString& style, const QDate& date)
{
    if (style.startsWith(QLatin1String("CC")))
        return date.year() >= 1912 && date.year() < 1911 + 1000;
    if (style.startsWith(QLatin1String("YY/")) || style == QLatin1String("YYMMDD"))
        return date.year() >= 2000 && date.year() <= 2099;
    return date.year() >= 1000 && date.year() <= 9999;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    DateStyle dates;
    dates.calendar = QString::fromLatin1(provider.PickValueInArray(kStyles));
    dates.separator = QString::fromLatin1(provider.PickValueInArray(kSeparators));
    const QString text = QString::fromStdString(provider.ConsumeRemainingBytesAsString());

    const QString withSeparators = dateAddSep(dates, text);
    check(withSeparators.isEmpty() || withSeparators == text || withSeparators.size() == text.trimmed().size() + 2);
    (void)readDate(QVariant(text));
    (void)DBDateDisp(dates, QVariant(text));

    const QString stored = DBDateSave(dates, text);
    if (stored.isEmpty())
        return 0;
    const bool iso = dates.calendar.contains(QLatin1Char('-'));
    const QDate date = QDate::fromString(stored, iso ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy/MM/dd"));
    check(date.isValid());
    check(DBDateSave(dates, stored) == stored);
    if (yearWritable(dates.calendar, date)) {
        const QString shown = DBDateDisp(dates, QVariant(date));
        check(DBDateSave(dates, shown) == stored);
    }
    return 0;
}
