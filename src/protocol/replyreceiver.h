#pragma once
#include "protocol/framecodec.h"

#include <QByteArray>
#include <optional>

// Collects the arrivals of the socket into replies. Bytes are kept until the ETX arrives and
// decoded as a whole, so a Big5 character split between two arrivals stays intact (ETX never
// occurs inside a Big5 character).
class ReplyReceiver {
public:
    // Bytes one reply may take before it is given up as garbage.
    static constexpr qsizetype kMaxReplyBytes = 16 * 1024 * 1024;

    // Takes one arrival. Returns the reply this arrival completes: the pending bytes plus the
    // bytes before its first ETX. Whatever follows that ETX in the same arrival is dropped.
    std::optional<framecodec::TcpReply> feed(const QByteArray& arrival);
    // Forgets a partial reply (a new connection starts clean).
    void clear();
    // Bytes received without a terminator yet.
    const QByteArray& RecvBuffer() const { return m_recvBuffer; }

private:
    QByteArray m_recvBuffer;
    bool m_overlong = false;  // dropping an oversized reply up to its ETX
};
