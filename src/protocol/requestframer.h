#pragma once
#include <QByteArray>
#include <optional>

// Cuts a client's bytes into request frames at each ETX. A client may send several requests in
// one arrival, or one request in many; the bytes are kept until their ETX arrives. A frame that
// grows past `maxFrameBytes` without its ETX makes the framer overlong: what the client sends
// cannot be a request of this service, and the connection is not worth reading further.
class RequestFramer {
public:
    explicit RequestFramer(qsizetype maxFrameBytes);

    void feed(const QByteArray& arrival);
    // The next complete frame without its ETX, or nothing when none is complete (or overlong).
    std::optional<QByteArray> next();
    // Whether a complete frame waits to be taken.
    bool hasFrame() const;
    bool overlong() const { return m_overlong; }
    // Bytes of a frame begun and not ended.
    bool partial() const { return m_pending.size() > m_taken; }
    qsizetype pendingBytes() const { return m_pending.size() - m_taken; }

private:
    // Makes the framer overlong when the frame that begins at m_taken (ending at `etx`, -1: not yet) is too long.
    void checkLength(qsizetype etx);

    qsizetype m_max;
    QByteArray m_pending;
    qsizetype m_taken = 0;  // bytes at the front of m_pending already taken as frames
    bool m_overlong = false;
};
