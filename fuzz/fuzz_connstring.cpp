// libFuzzer target for the "key=value;" connection strings of the settings: any string is read
// without harm, a quoted value reads back as it was, and masking leaves no password behind.
#include "fuzzcheck.h"
#include "db/connstring.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const QString key = QString::fromStdString(provider.ConsumeRandomLengthString(12));
    const QString value = QString::fromStdString(provider.ConsumeRandomLengthString(64));
    const QString text = QString::fromStdString(provider.ConsumeRemainingBytesAsString());

    (void)connstring::value(text, key);
    (void)connstring::hasKey(text, key);

    // A value written with quoteValue after a plain key reads back unchanged, first or last.
    const QString plainValue = value.trimmed();
    const QString written = QStringLiteral("Data Source=") + connstring::quoteValue(plainValue);
    check(connstring::value(written, QStringLiteral("data source")) == plainValue);
    check(connstring::value(QStringLiteral("Provider=x;") + written + QLatin1Char(';'), QStringLiteral("Data Source"))
          == plainValue);

    // Neither a password found in the string nor one given stays in what is shown.
    const QStringList found = connstring::secrets(text);
    const QString masked = connstring::masked(text, {plainValue});
    for (const QString& secret : found + QStringList{plainValue}) {
        if (secret.size() >= 3 && !secret.contains(QLatin1Char('*')))
            check(!masked.contains(secret));
    }
    return 0;
}
