/*
 * Gathers socket arrivals into one reply at a time. Bytes without an ETX are buffered, and the
 * arrival holding an ETX completes the reply, which only then is decoded from Big5 and parsed. A
 * reply past kMaxReplyBytes is discarded up to its ETX.
 */
#include "protocol/replyreceiver.h"
#include "values/big5.h"

std::optional<framecodec::TcpReply> ReplyReceiver::feed(const QByteArray& arrival)
{
    const qsizetype etx = arrival.indexOf(framecodec::kETX);
    if (etx < 0) {
        if (m_overlong || m_recvBuffer.size() + arrival.size() > kMaxReplyBytes) {
            m_recvBuffer.clear();
            m_overlong = true;
        } else {
            m_recvBuffer.append(arrival);
        }
        return std::nullopt;
    }
    const bool dropped = m_overlong || m_recvBuffer.size() + etx > kMaxReplyBytes;
    const QByteArray message = dropped ? QByteArray() : m_recvBuffer + arrival.left(etx);
    clear();
    if (dropped)
        return std::nullopt;
    return framecodec::parseReply(big5::decode(message));
}

void ReplyReceiver::clear()
{
    m_recvBuffer.clear();
    m_overlong = false;
}
