#include "values/big5.h"

#include <QList>

#include <iconv.h>
#include <cerrno>

namespace {

// A conversion descriptor kept by each thread for one direction: opening one loads the code
// page's tables and allocates its buffers, which cost more than most texts' conversion.
class Converter {
public:
    Converter(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// One iconv conversion with a fallback for every sequence the target cannot take.
// Input is consumed unit by unit on failure: a UTF-16 code point for encoding,
// a single byte for decoding.
QByteArray convert(const Converter& converter, const QByteArray& in, int badStep, const QByteArray& replacement)
{
    QByteArray out;
    if (in.isEmpty() || !converter.valid())
        return out;
    iconv_t cd = converter.get();
    // A conversion left in any state by an earlier text starts from the initial one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char buf[4096];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<qsizetype>(dst - buf));
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: skip the offending unit, write the replacement.
        size_t step = static_cast<size_t>(badStep);
        if (badStep == 2 && srcLeft >= 4) {
            const auto hi = static_cast<unsigned char>(src[1]) << 8 | static_cast<unsigned char>(src[0]);
            if (hi >= 0xD800 && hi <= 0xDBFF)
                step = 4;  // a surrogate pair is one character
        }
        step = std::min(step, srcLeft);
        src += step;
        srcLeft -= step;
        out.append(replacement);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, static_cast<qsizetype>(dst - buf));
    return out;
}

}  // namespace

namespace big5 {

QByteArray encode(const QString& text)
{
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    thread_local const Converter toBig5("CP950", "UTF-16LE");
    return convert(toBig5, utf16, 2, QByteArrayLiteral("?"));
}

QString decode(const QByteArray& bytes)
{
    const QByteArray replacement("\xEF\xBF\xBD");
    thread_local const Converter fromBig5("UTF-8", "CP950");
    return QString::fromUtf8(convert(fromBig5, bytes, 1, replacement));
}

QString unencodable(const QString& text)
{
    QString lost;
    const QList<uint> codePoints = text.toUcs4();
    for (const uint point : codePoints) {
        if (point < 0x80)
            continue;
        const char32_t c = point;
        const QString one = QString::fromUcs4(&c, 1);
        if (!lost.contains(one) && encode(one) == QByteArrayLiteral("?"))
            lost += one;
    }
    return lost;
}

}  // namespace big5
