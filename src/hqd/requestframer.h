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
    bool overlong() const { return m_overlong; }
    // Bytes of a frame begun and not ended.
    bool partial() const { return !m_pending.isEmpty(); }
    qsizetype pendingBytes() const { return m_pending.size(); }

private:
    qsizetype m_max;
    QByteArray m_pending;
    bool m_overlong = false;
};
