/*
 * Builds and splits the ETX-ended Big5 frames of the headquarters command protocol. The encoders
 * join the parts as text, turn each ETX inside them into "?", encode with big5::encode and append
 * one ETX. The parsers take a message already decoded and stripped of its ETX and cut it at fixed
 * positions with left and mid, so a short message gives empty fields rather than an error.
 */
#include "protocol/framecodec.h"
#include "values/big5.h"

#include <algorithm>
#include <limits>

namespace framecodec {

namespace {

QString withoutETX(const QString& part)
{
    QString out = part;
    out.replace(QChar(QLatin1Char(kETX)), QLatin1Char('?'));
    return out;
}

// A fixed place of a reply: cut to its width or padded with blanks.
QString fitted(const QString& part, qsizetype width)
{
    return withoutETX(part).leftJustified(width, QLatin1Char(' '), true);
}

// The digits at the start of `text` as a number: 0 when there are none, the largest qint64 when
// they do not fit one.
qint64 digitsValue(QStringView text)
{
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            break;
        const int digit = c.unicode() - u'0';
        // Overflow guard: value*10+digit passes the largest qint64 exactly when value >
        // (max-digit)/10; with value 922337203685477580 and digit 8 the bound is
        // 922337203685477579, so the largest qint64 is returned.
        if (value > (kLargest - digit) / 10)
            return kLargest;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

QByteArray encodeRequest(const QString& header, const QString& command, const QString& data, const QString& field)
{
    // The field goes before the data although it is the last parameter, matching the request
    // layout header, command, field, data.
    QByteArray bytes = big5::encode(withoutETX(header) + withoutETX(command) + withoutETX(field) + withoutETX(data));
    bytes.append(kETX);
    return bytes;
}

QByteArray encodeReply(const QString& header, const QString& command, const QString& status, qint64 count, const QString& text)
{
    // The count has six places: -5 goes out as 000000, 1234567 as 999999, 42 as 000042.
    const qint64 shown = std::clamp<qint64>(count, 0, 999999);
    QByteArray bytes = big5::encode(fitted(header, 4) + fitted(command, 6) + fitted(status, 2)
                                    + QStringLiteral("%1").arg(shown, 6, 10, QLatin1Char('0')) + withoutETX(text));
    bytes.append(kETX);
    return bytes;
}

TcpRequest parseRequest(const QString& message)
{
    TcpRequest request;
    request.header = message.left(4);
    request.command = message.mid(4, 6);
    request.field = message.mid(10, 2);
    request.data = message.mid(12);
    return request;
}

TcpReply parseReply(const QString& message)
{
    TcpReply reply;
    reply.cmd = message.mid(4, 6);
    reply.status = message.mid(10, 2);
    reply.count = leadingNumber(message.mid(12, 6));
    reply.text = message.mid(18);
    return reply;
}

qint64 leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qint64 value = digitsValue(QStringView(text).mid(i));
    // Negating the largest qint64 stays in range, so "-" before an overflowing number gives its
    // negative, not an overflow.
    return negative ? -value : value;
}

}  // namespace framecodec
