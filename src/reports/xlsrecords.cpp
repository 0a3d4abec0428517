/*
 * Packs and unpacks the little-endian values, strings and records of a BIFF8 stream, and puts
 * records back together into a stream. readRecords splits a stream and notes where each record
 * stood. writeRecords first walks every record to learn its offset, filling in sheet offsets and
 * moving INDEX offsets, then writes them through a PieceSink; generated entries produce their
 * bytes in their place.
 */
#include "reports/xlsrecords.h"

#include <QHash>

namespace biff {

void putU8(QByteArray& out, quint8 value)
{
    out.append(char(value));
}

void putU16(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void putU32(QByteArray& out, quint32 value)
{
    putU16(out, quint16(value & 0xFFFF));
    putU16(out, quint16(value >> 16));
}

quint16 u16(const QByteArray& data, qsizetype pos)
{
    // This read has no bounds check, so pos + 1 must lie inside data.
    return quint16(quint8(data.at(pos)) | quint8(data.at(pos + 1)) << 8);
}

quint32 u32(const QByteArray& data, qsizetype pos)
{
    return quint32(u16(data, pos)) | quint32(u16(data, pos + 2)) << 16;
}

void setU16(QByteArray& data, qsizetype pos, quint16 value)
{
    data[pos] = char(value & 0xFF);
    data[pos + 1] = char(value >> 8);
}

void setU32(QByteArray& data, qsizetype pos, quint32 value)
{
    setU16(data, pos, quint16(value & 0xFFFF));
    setU16(data, pos + 2, quint16(value >> 16));
}

bool fitsCompressed(const QString& text)
{
    // The one-byte form holds only code points up to 0xFF; one wider character puts the whole
    // string in the two-byte form.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QByteArray stringChars(const QString& text, bool compressed)
{
    QByteArray out;
    out.reserve(text.size() * (compressed ? 1 : 2));
    for (QChar c : text) {
        if (compressed)
            putU8(out, quint8(c.unicode()));
        else
            putU16(out, c.unicode());
    }
    return out;
}

QByteArray shortString(const QString& text)
{
    const bool compressed = fitsCompressed(text);
    QByteArray out;
    // The count is in characters, not bytes; flag 1 marks the two-byte form.
    putU8(out, quint8(text.size()));
    putU8(out, compressed ? 0 : 1);
    return out + stringChars(text, compressed);
}

QByteArray longString(const QString& text)
{
    const bool compressed = fitsCompressed(text);
    QByteArray out;
    putU16(out, quint16(text.size()));
    putU8(out, compressed ? 0 : 1);
    return out + stringChars(text, compressed);
}

QString readShortString(const QByteArray& data, qsizetype pos)
{
    if (pos + 2 > data.size())
        return {};
    const int count = quint8(data.at(pos));
    const bool wide = data.at(pos + 1) & 1;
    pos += 2;
    // The byte length depends on the flag: 3 wide characters need 6 bytes after the 2-byte header.
    if (pos + count * (wide ? 2 : 1) > data.size())
        return {};
    QString text;
    for (int i = 0; i < count; ++i)
        text += wide ? QChar(u16(data, pos + 2 * i)) : QChar(QLatin1Char(data.at(pos + i)));
    return text;
}

Record makeRecord(quint16 type, const QByteArray& data)
{
    Record record;
    record.type = type;
    record.data = data;
    return record;
}

void putRecord(QByteArray& out, quint16 type, const QByteArray& data)
{
    putU16(out, type);
    putU16(out, quint16(data.size()));
    out += data;
}

qint64 recordSize(const Record& record)
{
    // A generated entry reports the whole size of all the records it will write; a plain record
    // adds its 4-byte header to its data.
    return record.generated ? record.generated->size : 4 + record.data.size();
}

bool readRecords(const QByteArray& stream, QList<Record>& records)
{
    qsizetype pos = 0;
    while (pos + 4 <= stream.size()) {
        Record record;
        record.type = u16(stream, pos);
        const quint16 size = u16(stream, pos + 2);
        // A record running past the end stops the read, and the records before it stay appended.
        if (pos + 4 + size > stream.size())
            return false;
        record.data = stream.mid(pos + 4, size);
        record.readOffset = pos;
        records.append(record);
        pos += 4 + size;
    }
    // Returns true only when the last record ends exactly at the stream's end, so 1 to 3 trailing
    // bytes give false.
    return pos == stream.size();
}

namespace {

// Collects small writes into pieces of a size the sink takes at once.
class PieceSink {
public:
    explicit PieceSink(const ByteSink& sink)
        : m_sink(sink)
    {
        m_piece.reserve(kPiece);
    }
    bool write(const char* data, qsizetype size)
    {
        m_piece.append(data, size);
        // Sends the piece once it reaches 64 KiB; smaller writes only collect.
        return m_piece.size() < kPiece || flush();
    }
    bool flush()
    {
        // The piece is cleared even when the sink fails, so a failed piece is not sent again.
        const bool ok = m_piece.isEmpty() || m_sink(m_piece.constData(), m_piece.size());
        m_piece.clear();
        return ok;
    }

private:
    static constexpr qsizetype kPiece = 64 * 1024;
    const ByteSink& m_sink;
    QByteArray m_piece;
};

}  // namespace

bool writeRecords(QList<Record>& records, const ByteSink& sink)
{
    // A first pass finds every record's offset before anything is written, because a BOUNDSHEET
    // can come before the BOF whose offset it carries.
    QHash<int, quint32> sheetOffsets;
    qint64 offset = 0;
    for (Record& record : records) {
        if (record.sheetStart >= 0)
            sheetOffsets.insert(record.sheetStart, quint32(offset));
        if (record.type == Index && record.readOffset >= 0 && record.data.size() >= 16) {
            // An INDEX read at offset 1000 and now at 1200 gets 200 added to each offset from byte
            // 12 on.
            const qint64 moved = offset - record.readOffset;
            for (qsizetype pos = 12; pos + 4 <= record.data.size(); pos += 4) {
                if (pos == 12 && u32(record.data, pos) == 0)
                    continue;  // no DEFCOLWIDTH position to move
                setU32(record.data, pos, quint32(qint64(u32(record.data, pos)) + moved));
            }
            // Noting the new place keeps a second call on the same list from moving the offsets
            // again.
            record.readOffset = offset;
        }
        offset += recordSize(record);
    }
    PieceSink pieces(sink);
    // Generated entries write through the same PieceSink, so their bytes land in order between the
    // plain records.
    const ByteSink toPieces = [&pieces](const char* data, qsizetype size) { return pieces.write(data, size); };
    QByteArray bytes;
    for (Record& record : records) {
        if (record.generated) {
            if (!record.generated->write(toPieces))
                return false;
            continue;
        }
        if (record.sheetEntry >= 0 && record.data.size() >= 4)
            setU32(record.data, 0, sheetOffsets.value(record.sheetEntry));
        bytes.clear();
        putRecord(bytes, record.type, record.data);
        if (!pieces.write(bytes.constData(), bytes.size()))
            return false;
    }
    return pieces.flush();
}

QByteArray writeRecords(QList<Record>& records)
{
    QByteArray stream;
    // This sink never refuses, so the stream stops short only when a generated entry stops, and
    // that result is not passed on.
    writeRecords(records, [&stream](const char* data, qsizetype size) {
        stream.append(data, size);
        return true;
    });
    return stream;
}

}  // namespace biff
