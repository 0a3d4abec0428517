/*
 * Reads the tables of a TrueType face through QRawFont and builds a smaller font file from them
 * for embedding. TrueTypeFace::read copies the tables and checks that their sizes agree with the
 * counts in head, hhea and maxp, so that the other methods can index them. advance and glyphRange
 * read hmtx and loca. subset gathers the asked glyphs and the parts of composite ones, rebuilds
 * glyf and a long-offset loca over every glyph number, and hands the tables to fontFile, which
 * lays out the table directory. Every read goes through the bounds-checked big-endian helpers.
 */
#include "reports/truetypeface.h"

#include <QList>
#include <QtEndian>
#include <algorithm>

namespace {

// Reads past a table's end give 0, so a malformed face draws nothing rather than reading astray.
quint16 u16(const QByteArray& table, qsizetype at)
{
    // A negative position, or one whose second byte lies past the end, gives 0.
    if (at < 0 || at + 2 > table.size())
        return 0;
    return quint16(quint8(table.at(at)) << 8 | quint8(table.at(at + 1)));
}

qint16 s16(const QByteArray& table, qsizetype at)
{
    // The same two bytes taken as two's complement, so 0xFFFF gives -1.
    return qint16(u16(table, at));
}

quint32 u32(const QByteArray& table, qsizetype at)
{
    // A value only partly inside the table keeps its readable high half, and its low half reads as
    // 0.
    return quint32(u16(table, at)) << 16 | u16(table, at + 2);
}

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// Sums the table as big-endian 32-bit words, padding a last partial word with zero bytes; the
// unsigned sum wraps modulo 2^32.
quint32 checksum(const QByteArray& table)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < table.size(); at += 4) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b)
            word = word << 8 | (at + b < table.size() ? quint8(table[at + b]) : 0);
        sum += word;
    }
    return sum;
}

// A font file of the tables given, in the order of their tags as the format asks.
QByteArray fontFile(QList<std::pair<QByteArray, QByteArray>> tables)
{
    // The pairs sort by tag bytes first; the tags are distinct, so the data never decides the
    // order.
    std::sort(tables.begin(), tables.end());
    const quint16 count = quint16(tables.size());
    // power becomes the largest power of two not above count, and log2 its exponent. For 6 tables,
    // power is 4 and log2 is 2, giving searchRange 64, entrySelector 2 and rangeShift 96 - 64 =
    // 32.
    quint16 power = 1;
    int log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, count);
    put16(out, quint16(power * 16));
    put16(out, quint16(log2));
    put16(out, quint16(count * 16 - power * 16));
    // The first table follows the 12-byte header and one 16-byte directory entry per table, so it
    // starts at 108 for 6 tables. Each later offset adds the previous length rounded up to 4,
    // matching the padding written below.
    quint32 offset = 12 + 16 * count;
    for (const auto& [tag, data] : tables) {
        out += tag;
        put32(out, checksum(data));
        put32(out, offset);
        put32(out, quint32(data.size()));
        offset += quint32((data.size() + 3) & ~3);
    }
    for (const auto& [tag, data] : tables) {
        out += data;
        out.append((4 - data.size() % 4) % 4, '\0');
    }
    return out;
}

}  // namespace

std::optional<TrueTypeFace> TrueTypeFace::read(const QRawFont& font)
{
    TrueTypeFace face;
    face.m_head = font.fontTable("head");
    face.m_hhea = font.fontTable("hhea");
    face.m_maxp = font.fontTable("maxp");
    face.m_hmtx = font.fontTable("hmtx");
    face.m_loca = font.fontTable("loca");
    face.m_glyf = font.fontTable("glyf");
    // These minimum sizes keep every fixed offset read below inside its table: head up to byte 52,
    // hhea up to 34 and maxp up to 4.
    if (face.m_head.size() < 54 || face.m_hhea.size() < 36 || face.m_maxp.size() < 6 || face.m_loca.isEmpty()
        || face.m_glyf.isEmpty())
        return std::nullopt;
    face.m_cvt = font.fontTable("cvt ");
    face.m_fpgm = font.fontTable("fpgm");
    face.m_prep = font.fontTable("prep");
    face.m_unitsPerEm = u16(face.m_head, 18);
    face.m_box = QRect(QPoint(s16(face.m_head, 36), s16(face.m_head, 38)), QPoint(s16(face.m_head, 40), s16(face.m_head, 42)));
    face.m_longLoca = s16(face.m_head, 50) == 1;
    face.m_ascender = s16(face.m_hhea, 4);
    face.m_descender = s16(face.m_hhea, 6);
    face.m_metricCount = u16(face.m_hhea, 34);
    face.m_glyphCount = u16(face.m_maxp, 4);
    // loca holds glyphCount + 1 offsets, because glyph n's data ends where glyph n + 1's begins;
    // each offset is 4 bytes in the long form and 2 in the short.
    const qsizetype locaNeeded = qsizetype(face.m_glyphCount + 1) * (face.m_longLoca ? 4 : 2);
    // metricCount must be at least 1 because advance reads entry metricCount - 1, and hmtx must
    // hold that many 4-byte entries.
    if (face.m_unitsPerEm == 0 || face.m_metricCount == 0 || face.m_loca.size() < locaNeeded
        || face.m_hmtx.size() < qsizetype(face.m_metricCount) * 4)
        return std::nullopt;
    return face;
}

int TrueTypeFace::advance(quint16 glyph) const
{
    // Glyphs past the last full metric share its advance: with 3 metrics, glyph 10 reads entry 2
    // at byte 8.
    return u16(m_hmtx, qsizetype(std::min<int>(glyph, m_metricCount - 1)) * 4);
}

bool TrueTypeFace::glyphRange(quint16 glyph, quint32& start, quint32& end) const
{
    if (glyph >= m_glyphCount)
        return false;
    if (m_longLoca) {
        start = u32(m_loca, glyph * 4);
        end = u32(m_loca, (glyph + 1) * 4);
    } else {
        // The short form stores offsets halved, so a stored 64 stands for byte 128.
        start = u16(m_loca, glyph * 2) * 2u;
        end = u16(m_loca, (glyph + 1) * 2) * 2u;
    }
    // A glyph with no outline has start equal to end and still counts as valid; a reversed or
    // past-the-end range gives false.
    return start <= end && end <= quint32(m_glyf.size());
}

// A composite glyph is drawn from other glyphs, which the subset must hold too.
void TrueTypeFace::addComponents(quint16 glyph, QSet<quint16>& glyphs) const
{
    QList<quint16> pending{glyph};
    // Each glyph is expanded once, so a malformed face with a cycle ends too.
    QSet<quint16> expanded;
    while (!pending.isEmpty()) {
        const quint16 next = pending.takeLast();
        quint32 start = 0, end = 0;
        // A range under 10 bytes cannot hold a glyph header and is skipped, as are a glyph number
        // out of range and one already expanded.
        if (expanded.contains(next) || !glyphRange(next, start, end) || end - start < 10)
            continue;
        expanded.insert(next);
        // A non-negative contour count marks a simple glyph, which names no others.
        if (s16(m_glyf, start) >= 0)
            continue;
        constexpr quint16 kWordArguments = 0x0001, kScale = 0x0008, kMoreComponents = 0x0020, kXyScale = 0x0040,
                          kTwoByTwo = 0x0080;
        // Components start after the 10-byte header. Each is flags and a glyph number, then 2 or 4
        // bytes of arguments and 0, 2, 4 or 8 bytes of scale as the flags say; word arguments with
        // an x/y scale take 4 + 4 + 4 = 12 bytes.
        qsizetype at = start + 10;
        quint16 flags = kMoreComponents;
        while ((flags & kMoreComponents) && at + 4 <= qsizetype(end)) {
            flags = u16(m_glyf, at);
            const quint16 component = u16(m_glyf, at + 2);
            // A component number beyond the face is added too; subset's range check leaves it
            // without data.
            glyphs.insert(component);
            pending.append(component);
            at += 4 + ((flags & kWordArguments) ? 4 : 2);
            if (flags & kScale)
                at += 2;
            else if (flags & kXyScale)
                at += 4;
            else if (flags & kTwoByTwo)
                at += 8;
        }
    }
}

QByteArray TrueTypeFace::subset(QSet<quint16> glyphs) const
{
    glyphs.insert(0);  // the missing-glyph box, which every font must have
    // Walks a copy because addComponents inserts into glyphs, which would upset iteration over the
    // set itself.
    for (const quint16 glyph : QList<quint16>(glyphs.begin(), glyphs.end()))
        addComponents(glyph, glyphs);
    QByteArray glyf;
    QByteArray loca;
    // Every glyph number gets a loca entry, so numbers stay those of the face; a glyph not kept
    // gets the same offset as the next one, that is, no data.
    for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
        put32(loca, quint32(glyf.size()));
        quint32 start = 0, end = 0;
        if (glyphs.contains(quint16(glyph)) && glyphRange(quint16(glyph), start, end)) {
            glyf.append(m_glyf.constData() + start, end - start);
            // Padding glyf to a multiple of 4 keeps every following offset aligned.
            glyf.append((4 - glyf.size() % 4) % 4, '\0');
        }
    }
    put32(loca, quint32(glyf.size()));
    // Only this copy changes, not the face's own head; read made sure it holds 54 bytes, so both
    // writes below fall inside it.
    QByteArray head = m_head;
    qToBigEndian<quint32>(0, head.data() + 8);   // checksum adjustment: not kept up to date here
    qToBigEndian<quint16>(1, head.data() + 50);  // the new location table has long offsets
    QList<std::pair<QByteArray, QByteArray>> tables{{"head", head},   {"hhea", m_hhea}, {"maxp", m_maxp},
                                                    {"hmtx", m_hmtx}, {"loca", loca},   {"glyf", glyf}};
    // The hinting programs, where the face has them, as its glyphs may call them.
    const QList<std::pair<QByteArray, QByteArray>> hinting{{"cvt ", m_cvt}, {"fpgm", m_fpgm}, {"prep", m_prep}};
    for (const auto& table : hinting) {
        if (!table.second.isEmpty())
            tables.append(table);
    }
    return fontFile(tables);
}

int declaredWeight(const QRawFont& font)
{
    const QByteArray os2 = font.fontTable("OS/2");
    // The weight class sits at byte 4, and a table too short to hold it counts as declaring none.
    return os2.size() >= 6 ? u16(os2, 4) : 400;
}
