#pragma once
#include <QByteArray>
#include <QList>

class QIODevice;

// The object layer of a PDF file written front to back onto a device: numbered objects, streams
// (compressed when asked), and the cross-reference table and trailer that end the file. Object
// numbers may be reserved before their object is written, so that a page can name the fonts
// that are written after the last page.
class PdfFile {
public:
    explicit PdfFile(QIODevice& device);

    // Writes the file's header; false when the device takes nothing.
    bool begin();
    int reserve();
    void object(int number, const QByteArray& body);
    // A stream object: `dictionary` holds the entries besides /Length and /Filter.
    void stream(int number, const QByteArray& dictionary, const QByteArray& data, bool compress = true);
    // The cross-reference table and the trailer naming `root` and `info`.
    bool finish(int root, int info);
    // Whether every write so far reached the device.
    bool ok() const { return m_ok; }

    // A PDF text string: UTF-16 with its byte order mark, as hexadecimal.
    static QByteArray textString(const QString& text);
    // A PDF name of plain letters and digits made from `text`, `fallback` when none is left.
    static QByteArray plainName(const QString& text, const QByteArray& fallback);

private:
    void write(const QByteArray& bytes);

    QIODevice& m_device;
    qint64 m_written = 0;
    QList<qint64> m_offsets{0};  // per object number; object 0 is the free list's head
    bool m_ok = true;
};

// Appends `value` to a content stream: at most two decimals, no trailing zeros.
void appendNumber(QByteArray& out, double value);
