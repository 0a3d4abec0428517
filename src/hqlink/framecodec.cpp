#include "hqlink/framecodec.h"
#include "frame/big5.h"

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
    qint64 value = 0;
    // 18 digits cannot overflow a qint64; more are not read.
    for (int digits = 0; i < text.size() && digits < 18; ++i, ++digits) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

}  // namespace framecodec
