/*
 * Builds request frames and splits reply frames of the headquarters protocol. Each request part
 * has any ETX replaced by '?' before Big5 encoding, so only the final ETX ends the frame; a reply
 * is cut into fields at fixed character offsets.
 */
#include "hqlink/framecodec.h"
#include "frame/big5.h"
#include "tickets/ticketnumber.h"

#include <limits>

namespace framecodec {

namespace {

QString withoutETX(const QString& part)
{
    QString out = part;
    out.replace(QChar(QLatin1Char(kETX)), QLatin1Char('?'));
    return out;
}

}  // namespace

QByteArray encodeRequest(const QString& header, const QString& command, const QString& data, const QString& field)
{
    QByteArray bytes = big5::encode(withoutETX(header) + withoutETX(command) + withoutETX(field) + withoutETX(data));
    bytes.append(kETX);
    return bytes;
}

TcpReply parseReply(const QString& message)
{
    TcpReply reply;
    // Fixed layout: characters 4–9 are the command, 10–11 the status, 12–17 the count, and the
    // text starts at 18. A message shorter than an offset gives empty fields from there on.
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
    // When tailValue yields nothing, the result is the largest qint64, or its negation after a
    // '-'.
    const qint64 value = tailValue(QStringView(text).mid(i)).value_or(std::numeric_limits<qint64>::max());
    return negative ? -value : value;
}

}  // namespace framecodec
