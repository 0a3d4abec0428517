/*
 * Reads and writes the workbook's shared string table. read walks the SST record and its CONTINUE
 * records through PartReader, which hides the record boundaries, and keeps each string's runs and
 * phonetic bytes as read. use numbers new texts after the read ones. records lays every string
 * back out through TableWriter into SST and CONTINUE records, and builds the EXTSST index from the
 * stream positions TableWriter reports as it goes.
 */
#include "reports/xlssharedstrings.h"

using namespace biff;

namespace {

// Reads across the record boundaries of the table: the characters of a string split by a
// boundary go on in the next record after a byte telling their width; other fields go on as they
// are.
class PartReader {
public:
    // Holds only a reference to `parts`, so the list must outlive the reader; reading starts at
    // byte 0 of the first part.
    explicit PartReader(const QList<QByteArray>& parts)
        : m_parts(parts)
    {}

    // Appends `count` raw bytes to `out`, taking them across as many parts as needed. It returns
    // false when the parts run out first, with the bytes found so far already appended. A count of
    // 0 succeeds without moving.
    bool bytes(qsizetype count, QByteArray& out)
    {
        while (count > 0) {
            // Skips finished and empty parts; this is where a read steps into the next record.
            if (!nextIfDone())
                return false;
            const qsizetype take = qMin(count, m_parts.at(m_part).size() - m_pos);
            out += m_parts.at(m_part).mid(m_pos, take);
            m_pos += take;
            count -= take;
        }
        return true;
    }

    // The width byte is read only when the current part is used up while characters are still
    // owed. Example: 5 wide characters with 6 bytes left in a part take 3 there; the next part's
    // first byte then says whether the other 2 come as 1 or 2 bytes each.
    bool chars(int count, bool wide, QString& out)
    {
        while (count > 0) {
            // value() gives an empty part past the end, so this check also holds there, and
            // bytes() then reports the end.
            if (m_pos >= m_parts.value(m_part).size()) {
                QByteArray flag;
                if (!bytes(1, flag))
                    return false;
                wide = flag.at(0) & 1;
            }
            const int width = wide ? 2 : 1;
            const int take = int(qMin<qsizetype>(count, (m_parts.at(m_part).size() - m_pos) / width));
            // Zero happens when fewer bytes than one character remain, such as a single byte left
            // for a wide character; that layout is rejected.
            if (take == 0)
                return false;
            const QByteArray& part = m_parts.at(m_part);
            for (int i = 0; i < take; ++i)
                out += wide ? QChar(u16(part, m_pos + 2 * i)) : QChar(QLatin1Char(part.at(m_pos + i)));
            m_pos += take * width;
            count -= take;
        }
        return true;
    }

private:
    // Moves to the first part that still has unread bytes; false when none is left.
    bool nextIfDone()
    {
        while (m_part < m_parts.size() && m_pos >= m_parts.at(m_part).size()) {
            ++m_part;
            m_pos = 0;
        }
        return m_part < m_parts.size();
    }

    const QList<QByteArray>& m_parts;
    qsizetype m_part = 0;
    qsizetype m_pos = 0;
};

// Lays the table out in records of at most MaxData bytes: a string's fixed fields never split,
// its characters split only between characters (the next record then starts with their width
// byte), runs only between runs.
class TableWriter {
public:
    // `streamOffset` is where the SST record's header starts in the stream; each later record's
    // offset follows by adding 4 header bytes plus the data of each record closed.
    explicit TableWriter(qint64 streamOffset)
        : m_recordOffset(streamOffset)
    {}

    qsizetype room() const { return MaxData - m_current.size(); }
    // Closes the current record when `bytes` would not fit, so an item of up to MaxData bytes
    // never straddles two records.
    void ensure(qsizetype bytes)
    {
        if (room() < bytes)
            next();
    }
    void append(const QByteArray& bytes) { m_current += bytes; }
    // Stream offset of the next byte, and its offset within its record (header included).
    qint64 streamPos() const { return m_recordOffset + 4 + m_current.size(); }
    quint16 recordPos() const { return quint16(4 + m_current.size()); }
    void next()
    {
        // Only the first record closed is the SST; every later one becomes a CONTINUE.
        m_records.append(makeRecord(m_records.isEmpty() ? Sst : Continue, m_current));
        m_recordOffset += 4 + m_current.size();
        m_current.clear();
    }
    // Closes the record being filled, even an empty one, and hands back the whole list.
    QList<Record> finish()
    {
        next();
        return m_records;
    }

private:
    QList<Record> m_records;
    QByteArray m_current;
    qint64 m_recordOffset;
};

}  // namespace

// The data starts with the total use count and the number of strings. Each string has a 16-bit
// character count and a flags byte: 0x08 adds a 16-bit run count and 0x04 a 32-bit phonetic size,
// in that order, before the characters, the runs and the phonetic bytes. Flag 0x01 makes the
// characters two bytes wide.
bool XlsSharedStrings::read(const QList<QByteArray>& parts)
{
    PartReader reader(parts);
    QByteArray head;
    if (!reader.bytes(8, head))
        return false;
    // The use count read here keeps growing with each later use().
    m_uses = u32(head, 0);
    const quint32 unique = u32(head, 4);
    for (quint32 i = 0; i < unique; ++i) {
        QByteArray fixed;
        if (!reader.bytes(3, fixed))
            return false;
        Entry entry;
        const int count = u16(fixed, 0);
        const quint8 flags = quint8(fixed.at(2));
        QByteArray sizes;
        if ((flags & 0x08) && !reader.bytes(2, sizes))
            return false;
        if (flags & 0x08)
            entry.runCount = u16(sizes, 0);
        quint32 phoneticSize = 0;
        QByteArray extSize;
        if (flags & 0x04) {
            if (!reader.bytes(4, extSize))
                return false;
            phoneticSize = u32(extSize, 0);
        }
        if (!reader.chars(count, flags & 0x01, entry.text) || !reader.bytes(4 * entry.runCount, entry.runs)
            || !reader.bytes(phoneticSize, entry.phonetic))
            return false;
        m_read.append(entry);
    }
    return true;
}

// Every call counts a use, even for a text already numbered. Only texts added through use() are
// looked up. A new text gets the number after all strings: with 10 read and 2 added, the next new
// text gets 12.
quint32 XlsSharedStrings::use(const QString& text)
{
    ++m_uses;
    auto found = m_added.constFind(text);
    if (found != m_added.constEnd())
        return found.value();
    const quint32 index = quint32(m_read.size() + m_addedTexts.size());
    m_addedTexts.append(text);
    m_added.insert(text, index);
    return index;
}

QList<Record> XlsSharedStrings::records(qint64 streamOffset) const
{
    // EXTSST points at every `perBucket`-th string; Excel keeps the buckets at 128 or fewer.
    const qsizetype count = m_read.size() + m_addedTexts.size();
    // At least 8 strings per bucket, more when 128 buckets of 8 do not reach. For example, 5000
    // strings give (5000+127)/128 = 40 per bucket, so 125 buckets; 100 strings give 8, so 13
    // buckets.
    const quint16 perBucket = quint16(qMax<qsizetype>(8, (count + 127) / 128));
    QByteArray index;
    putU16(index, perBucket);

    TableWriter table(streamOffset);
    QByteArray head;
    putU32(head, m_uses);
    putU32(head, quint32(count));
    table.append(head);
    for (qsizetype i = 0; i < count; ++i) {
        // Added strings carry no runs and no phonetic block.
        const Entry e = i < m_read.size() ? m_read.at(i) : Entry{m_addedTexts.at(i - m_read.size()), 0, {}, {}};
        // Characters are written one byte each when fitsCompressed allows, else two; flag bit 0x01
        // tells the reader which.
        bool compressed = fitsCompressed(e.text);
        QByteArray fixed;
        putU16(fixed, quint16(e.text.size()));
        putU8(fixed, quint8((compressed ? 0 : 1) | (e.runCount ? 0x08 : 0) | (e.phonetic.isEmpty() ? 0 : 0x04)));
        if (e.runCount)
            putU16(fixed, e.runCount);
        if (!e.phonetic.isEmpty())
            putU32(fixed, quint32(e.phonetic.size()));
        const int width = compressed ? 1 : 2;
        // The fixed fields and the first character must share a record, so a string never starts
        // its characters with a width byte. An empty string needs only its fixed fields.
        table.ensure(fixed.size() + (e.text.isEmpty() ? 0 : width));
        // The index entry is taken after ensure() so it points where the string really begins. It
        // holds the stream offset, the offset within that record counting the 4-byte header, and a
        // zero field.
        if (i % perBucket == 0) {
            putU32(index, quint32(table.streamPos()));
            putU16(index, table.recordPos());
            putU16(index, 0);
        }
        table.append(fixed);
        for (qsizetype done = 0; done < e.text.size();) {
            // A record break inside the characters is followed by the width byte that
            // PartReader::chars expects.
            if (table.room() < width) {
                table.next();
                table.append(QByteArray(1, char(compressed ? 0 : 1)));
            }
            // Example: with 5 bytes of room and wide characters, 2 characters are taken, leaving 1
            // byte, so the next pass opens a new record.
            const qsizetype take = qMin<qsizetype>(e.text.size() - done, table.room() / width);
            table.append(stringChars(e.text.mid(done, take), compressed));
            done += take;
        }
        for (qsizetype run = 0; run < e.runCount; ++run) {
            // Each 4-byte run stays whole within one record.
            table.ensure(4);
            table.append(e.runs.mid(4 * run, 4));
        }
        for (qsizetype done = 0; done < e.phonetic.size();) {
            // Phonetic bytes may split anywhere; ensure(1) guarantees that each pass moves at
            // least one byte.
            table.ensure(1);
            const qsizetype take = qMin(e.phonetic.size() - done, table.room());
            table.append(e.phonetic.mid(done, take));
            done += take;
        }
    }
    QList<Record> out = table.finish();
    // EXTSST comes after the table's last record, as a record of its own.
    out.append(makeRecord(ExtSst, index));
    return out;
}
