#pragma once
#include "reports/bytesink.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// BIFF8 records, the building blocks of the Workbook stream of an Excel 97-2003 file: a record is
// a 2-byte type, a 2-byte length and at most 8,224 bytes of data, little-endian throughout.
namespace biff {

enum Type : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    FilePass = 0x002F,
    Font = 0x0031,
    Continue = 0x003C,
    Window1 = 0x003D,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    RString = 0x00D6,
    DbCell = 0x00D7,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    ExtSst = 0x00FF,
    TabId = 0x013D,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Row = 0x0208,
    Index = 0x020B,
    Array = 0x0221,
    Table = 0x0236,
    Window2 = 0x023E,
    Rk = 0x027E,
    Style = 0x0293,
    SharedFormula = 0x04BC,
    Bof = 0x0809,
};

constexpr int MaxData = 8224;
// A sheet holds rows 0 .. 65,535 and columns 0 .. 255.
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;
// BOF document kinds.
constexpr quint16 GlobalsKind = 0x0005;
constexpr quint16 WorksheetKind = 0x0010;

// Records made only while their stream is written, so that the many cells of a long report are
// never held as records: `size` bytes in all, handed to the sink by `write` (false: stop).
struct GeneratedRecords {
    qint64 size = 0;
    std::function<bool(const ByteSink&)> write;
};

struct Record {
    quint16 type = 0;
    QByteArray data;
    // Set: this entry stands for those records instead of one record of its own.
    std::shared_ptr<const GeneratedRecords> generated;
    // Where the record stood in the stream it was read from; -1 for a record made here.
    qint64 readOffset = -1;
    // BOF opening the substream of sheet `sheet`, or BOUNDSHEET naming it: the stream offset of
    // the one is written into the other when the stream is put together.
    int sheetStart = -1;
    int sheetEntry = -1;
};

void putU8(QByteArray& out, quint8 value);
void putU16(QByteArray& out, quint16 value);
void putU32(QByteArray& out, quint32 value);
quint16 u16(const QByteArray& data, qsizetype pos);
quint32 u32(const QByteArray& data, qsizetype pos);
void setU16(QByteArray& data, qsizetype pos, quint16 value);
void setU32(QByteArray& data, qsizetype pos, quint32 value);

// Whether every character fits the compressed (one byte a character) form of a BIFF8 string.
bool fitsCompressed(const QString& text);
// The characters of a BIFF8 string in the given form, without count or flags.
QByteArray stringChars(const QString& text, bool compressed);
// ShortXLUnicodeString: 1-byte character count, flags, characters (sheet and font names).
QByteArray shortString(const QString& text);
// XLUnicodeString: 2-byte character count, flags, characters.
QByteArray longString(const QString& text);
// A ShortXLUnicodeString at `pos`; empty when it runs past the data.
QString readShortString(const QByteArray& data, qsizetype pos);

Record makeRecord(quint16 type, const QByteArray& data);
// Appends a record's header and data to `out`.
void putRecord(QByteArray& out, quint16 type, const QByteArray& data);
qint64 recordSize(const Record& record);

// The records of a stream in order. False when the stream ends inside a record.
bool readRecords(const QByteArray& stream, QList<Record>& records);
// Writes the stream of `records` into `sink`, in pieces: every BOUNDSHEET gets the offset of its
// sheet's BOF, and an INDEX read from another stream has its stream offsets moved by as much as
// the INDEX itself moved (the sheet around it moved as a whole). False when the sink or a
// generated entry stopped.
bool writeRecords(QList<Record>& records, const ByteSink& sink);
// The same stream in memory, for a small one.
QByteArray writeRecords(QList<Record>& records);

}  // namespace biff
