// libFuzzer target for the reader of Windows-style settings files: a section and a key chosen by
// the input, looked up in the rest of it as the file's bytes (UTF-8 or Big5).
#include "fuzzcheck.h"
#include "frame/initext.h"
#include "keepcp950.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    keepCp950Loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const QString section = QString::fromStdString(provider.ConsumeRandomLengthString(16));
    const QString key = QString::fromStdString(provider.ConsumeRandomLengthString(16));
    const std::string rest = provider.ConsumeRemainingBytesAsString();
    const QByteArray file(rest.data(), static_cast<qsizetype>(rest.size()));

    const QString value = iniValue(file, section, key);
    // A value is one line of the file, cut to its place, and is found only under its key.
    check(value.size() <= 255);
    check(!value.contains(QLatin1Char('\n')));
    check(value.isEmpty() || file.contains('='));

    // The same key written into a section of its own after the input is found there, unless the
    // input's own lines answer for that section and key first: then their answer stands.
    const QString plainSection =
        QString(section).remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char(']')).trimmed();
    const QString plainKey = QString(key)
                                 .remove(QLatin1Char('\n'))
                                 .remove(QLatin1Char('\r'))
                                 .remove(QLatin1Char('='))
                                 .remove(QLatin1Char(';'))
                                 .trimmed();
    if (plainKey.isEmpty() || plainSection.startsWith(QLatin1Char('[')) || plainKey.startsWith(QLatin1Char('[')))
        return 0;
    const QByteArray appended = file + "\n[" + plainSection.toUtf8() + "]\n" + plainKey.toUtf8() + "=found\n";
    if (QString::fromUtf8(file).toUtf8() != file)
        return 0;  // a Big5 file would not stay one with a UTF-8 line added
    const QString before = iniValue(file, plainSection, plainKey);
    const QString after = iniValue(appended, plainSection, plainKey);
    check(after == before || (before.isEmpty() && after == QStringLiteral("found")));
    return 0;
}
