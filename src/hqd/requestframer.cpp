/*
 * Keeps the bytes of frames not yet cut in m_pending. feed appends to it and next removes one
 * frame at the first ETX. Both test the frame still being built against m_max, and once it is
 * overlong the buffer is cleared and both do nothing more.
 */
#include "hqd/requestframer.h"
#include "hqlink/framecodec.h"

RequestFramer::RequestFramer(qsizetype maxFrameBytes)
    : m_max(maxFrameBytes)
{}

void RequestFramer::feed(const QByteArray& arrival)
{
    if (m_overlong)
        return;
    m_pending.append(arrival);
    const qsizetype etx = m_pending.indexOf(framecodec::kETX);
    // Only the first frame is measured here, up to its ETX or the end of the buffer. With m_max
    // 10, a buffer of 30 bytes whose first ETX is at 5 passes; next measures each later frame in
    // turn.
    if ((etx < 0 ? m_pending.size() : etx) > m_max) {
        m_overlong = true;
        m_pending.clear();
    }
}

std::optional<QByteArray> RequestFramer::next()
{
    if (m_overlong)
        return std::nullopt;
    const qsizetype etx = m_pending.indexOf(framecodec::kETX);
    if (etx < 0)
        return std::nullopt;
    QByteArray frame = m_pending.left(etx);
    m_pending.remove(0, etx + 1);
    // The frame after this one may be the one that runs too long.
    const qsizetype following = m_pending.indexOf(framecodec::kETX);
    if ((following < 0 ? m_pending.size() : following) > m_max) {
        m_overlong = true;
        m_pending.clear();
    }
    return frame;
}
