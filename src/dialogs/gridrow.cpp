/*
 * Packs a grid's rows into contiguous byte runs and provides the memory for them. GridRow::pack
 * measures every cell, asks RowArena::allocate for the whole row at once, then writes the count,
 * the descriptors and the characters. Every reading method goes through locate, which walks the
 * descriptors from the start. RowArena fills anonymous mmap blocks front to back and only counts
 * released bytes. On clear it keeps its blocks as spares for the next load and unmaps them when
 * the arena is destroyed.
 */
#include "dialogs/gridrow.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

// Row layout: the cell count (quint32), one descriptor per cell, then the characters of the
// cells in order. A descriptor byte holds the cell's length in characters (0-126) and, in its
// top bit, whether the characters take two bytes; length 127 means the length follows as a
// quint32. Rows start at any byte, so every wider value is copied in and out.

namespace {

// Top bit of a descriptor: the cell's characters are stored as two-byte UTF-16 units.
constexpr uchar kWide = 0x80;
// Low seven bits all set: the real length follows as a quint32; also the mask that extracts the
// length from a descriptor.
constexpr uchar kLongLength = 0x7F;

// The first block is 64 KiB; each new block doubles the last one up to 2 MiB, unless a single row
// needs more.
constexpr qsizetype kFirstBlock = 64 * 1024;
constexpr qsizetype kLargestBlock = 2 * 1024 * 1024;

// Whether no character of the text is above U+00FF; four characters at a time.
bool isNarrow(const QString& text)
{
    // OR-ing every unit into one word leaves a high byte set in some 16-bit lane exactly when some
    // character is above U+00FF; tail units land in the low lane, which the mask also covers. "Aé"
    // stays narrow, while one CJK character makes the cell wide.
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    quint64 above = 0;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 four;
        std::memcpy(&four, chars + i, sizeof four);
        above |= four;
    }
    for (; i < n; ++i)
        above |= chars[i];
    return (above & 0xFF00FF00FF00FF00ULL) == 0;
}

// Keeps only the low byte of each unit, which loses nothing because pack calls it only for cells
// that isNarrow accepted.
void narrowCopy(uchar* to, const char16_t* from, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        to[i] = uchar(from[i]);
        to[i + 1] = uchar(from[i + 1]);
        to[i + 2] = uchar(from[i + 2]);
        to[i + 3] = uchar(from[i + 3]);
    }
    for (; i < n; ++i)
        to[i] = uchar(from[i]);
}

template <typename T> T readAt(const uchar* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A block mapped with all its pages present: on this platform's virtual machines a page
// costs about half as much that way as when it is first written.
uchar* mapBlock(qsizetype size)
{
#ifdef MAP_POPULATE
    constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE;
#else
    constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS;
#endif
    // A failed mapping throws std::bad_alloc instead of returning null, so allocate gets no null
    // block from here.
    void* block = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, kFlags, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<uchar*>(block);
}

}  // namespace

GridRow GridRow::pack(const QStringList& cells, qsizetype maxCells, RowArena& arena)
{
    // A negative maxCells packs every cell, otherwise at most that many. With no cells the row
    // keeps a null block and takes no arena bytes, and size() then reports 0.
    const qsizetype n = maxCells < 0 ? cells.size() : std::min(maxCells, cells.size());
    GridRow row;
    if (n == 0)
        return row;
    QVarLengthArray<bool, 64> narrow(n);
    qsizetype descBytes = 0;
    qsizetype dataBytes = 0;
    for (qsizetype c = 0; c < n; ++c) {
        const QString& text = cells[c];
        narrow[c] = isNarrow(text);
        // Lengths of 127 and more take the escape byte plus a quint32. Example: "ab", one CJK
        // character and 200 Latin-1 characters need 1+1+5 = 7 descriptor bytes and 2+2+200 = 204
        // data bytes, so the row asks for 4+7+204 = 215.
        descBytes += 1 + (text.size() >= kLongLength ? sizeof(quint32) : 0);
        dataBytes += narrow[c] ? text.size() : 2 * text.size();
    }
    // One allocation per row keeps its bytes contiguous; the characters start right after the last
    // descriptor.
    uchar* block = arena.allocate(qsizetype(sizeof(quint32)) + descBytes + dataBytes);
    const quint32 count = quint32(n);
    std::memcpy(block, &count, sizeof count);
    uchar* desc = block + sizeof count;
    uchar* data = desc + descBytes;
    for (qsizetype c = 0; c < n; ++c) {
        const qsizetype length = cells[c].size();
        const char16_t* chars = reinterpret_cast<const char16_t*>(cells[c].constData());
        const uchar wide = narrow[c] ? 0 : kWide;
        if (length >= kLongLength) {
            *desc++ = kLongLength | wide;
            const quint32 l = quint32(length);
            std::memcpy(desc, &l, sizeof l);
            desc += sizeof l;
        } else {
            *desc++ = uchar(length) | wide;
        }
        if (narrow[c]) {
            narrowCopy(data, chars, length);
            data += length;
        } else {
            // Wide cells keep their UTF-16 units as they are, in the machine's byte order.
            std::memcpy(data, chars, size_t(2 * length));
            data += 2 * length;
        }
    }
    row.m_block = block;
    return row;
}

// An empty row stays a null handle; otherwise exactly bytes() are copied, which is how rows move
// into a fresh arena.
GridRow GridRow::copyTo(RowArena& arena) const
{
    GridRow row;
    const qsizetype n = bytes();
    if (n == 0)
        return row;
    uchar* block = arena.allocate(n);
    std::memcpy(block, m_block, size_t(n));
    row.m_block = block;
    return row;
}

qsizetype GridRow::size() const
{
    return m_block ? qsizetype(readAt<quint32>(m_block)) : 0;
}

GridRow::Cell GridRow::locate(qsizetype c) const
{
    // An index outside the row yields an empty Cell, so cell() returns empty text for it.
    const qsizetype n = size();
    if (c < 0 || c >= n)
        return {};
    // Walk the descriptors: the characters start after the last one.
    const uchar* desc = m_block + sizeof(quint32);
    qsizetype before = 0;
    Cell found;
    // The loop runs past c to the last descriptor, because the character area begins only there;
    // `before` sums the byte sizes of the cells ahead of c.
    for (qsizetype i = 0; i < n; ++i) {
        const uchar d = *desc++;
        qsizetype length = d & kLongLength;
        if (length == kLongLength) {
            length = readAt<quint32>(desc);
            desc += sizeof(quint32);
        }
        const bool wide = d & kWide;
        if (i < c)
            before += wide ? 2 * length : length;
        else if (i == c)
            found = {nullptr, length, wide};
    }
    found.chars = desc + before;
    return found;
}

qsizetype GridRow::bytes() const
{
    const qsizetype n = size();
    if (n == 0)
        return 0;
    // The row ends where its last cell's characters end: that offset plus the last cell's byte
    // length.
    const Cell last = locate(n - 1);
    return (last.chars - m_block) + (last.wide ? 2 * last.length : last.length);
}

QString GridRow::cell(qsizetype c) const
{
    const Cell found = locate(c);
    if (found.length == 0)
        return {};
    // Narrow bytes read as Latin-1, which maps each byte to the same code point.
    if (!found.wide)
        return QString::fromLatin1(reinterpret_cast<const char*>(found.chars), found.length);
    QString text(found.length, Qt::Uninitialized);
    std::memcpy(text.data(), found.chars, size_t(2 * found.length));
    return text;
}

QStringList GridRow::cells() const
{
    QStringList out;
    const qsizetype n = size();
    out.reserve(n);
    for (qsizetype c = 0; c < n; ++c)
        out.append(cell(c));
    return out;
}

RowArena::~RowArena()
{
    clear();
    // clear has already moved the in-use blocks to the spares, so this one loop unmaps every
    // block.
    for (const Block& block : std::as_const(m_spare))
        munmap(block.data, size_t(block.size));
}

void RowArena::swap(RowArena& other) noexcept
{
    m_blocks.swap(other.m_blocks);
    m_spare.swap(other.m_spare);
    std::swap(m_free, other.m_free);
    std::swap(m_inUse, other.m_inUse);
    std::swap(m_unused, other.m_unused);
}

uchar* RowArena::allocate(qsizetype bytes)
{
    if (m_blocks.isEmpty() || m_free < bytes) {
        // The first spare block large enough is reused; whatever was left in the previous last
        // block is abandoned.
        const auto spare = std::find_if(m_spare.begin(), m_spare.end(), [bytes](const Block& b) { return b.size >= bytes; });
        if (spare != m_spare.end()) {
            m_blocks.append(*spare);
            m_spare.erase(spare);
        } else {
            // Otherwise a new block is mapped: 64 KiB first, then twice the last block's size
            // capped at 2 MiB, but no smaller than the request.
            const qsizetype grown = m_blocks.isEmpty() ? kFirstBlock : std::min(2 * m_blocks.last().size, kLargestBlock);
            const qsizetype size = std::max(grown, bytes);
            m_blocks.append({mapBlock(size), size});
        }
        m_free = m_blocks.last().size;
    }
    const Block& last = m_blocks.last();
    // m_free counts only what remains in the last block, so the next free byte is at size minus
    // m_free.
    uchar* at = last.data + (last.size - m_free);
    m_free -= bytes;
    m_inUse += bytes;
    return at;
}

void RowArena::release(qsizetype bytes)
{
    // Only bookkeeping: the bytes stay in place and can be written again only after clear.
    m_inUse -= bytes;
    m_unused += bytes;
}

bool RowArena::wasteful() const
{
    // Example: 3 MiB unused against 1 MiB in use is wasteful; 1.5 MiB unused against 0.5 MiB is
    // not, being under the 2 MiB floor.
    return m_unused > m_inUse && m_unused > kLargestBlock;
}

void RowArena::clear()
{
    // Blocks are kept, not unmapped: rows packed earlier point into memory that later allocations
    // overwrite.
    m_spare.append(m_blocks);
    m_blocks.clear();
    m_free = 0;
    m_inUse = 0;
    m_unused = 0;
}
