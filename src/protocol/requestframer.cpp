#include "protocol/requestframer.h"
#include "protocol/framecodec.h"

RequestFramer::RequestFramer(qsizetype maxFrameBytes)
    : m_max(maxFrameBytes)
{}

void RequestFramer::feed(const QByteArray& arrival)
{
    if (m_overlong)
        return;
    // The frames taken are dropped from the front only now and then: dropping each one as it is taken would move
    // the rest of a large arrival once per frame.
    if (m_taken > 0) {
        m_pending.remove(0, m_taken);
        m_taken = 0;
    }
    m_pending.append(arrival);
    checkLength(m_pending.indexOf(framecodec::kETX));
}

void RequestFramer::checkLength(qsizetype etx)
{
    if ((etx < 0 ? m_pending.size() : etx) - m_taken > m_max) {
        m_overlong = true;
        m_pending.clear();
        m_taken = 0;
    }
}

bool RequestFramer::hasFrame() const
{
    return !m_overlong && m_pending.indexOf(framecodec::kETX, m_taken) >= 0;
}

std::optional<QByteArray> RequestFramer::next()
{
    if (m_overlong)
        return std::nullopt;
    const qsizetype etx = m_pending.indexOf(framecodec::kETX, m_taken);
    if (etx < 0)
        return std::nullopt;
    QByteArray frame = m_pending.mid(m_taken, etx - m_taken);
    m_taken = etx + 1;
    // The frame after this one may be the one that runs too long.
    checkLength(m_pending.indexOf(framecodec::kETX, m_taken));
    return frame;
}
