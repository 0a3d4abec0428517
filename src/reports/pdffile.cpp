/*
 * Writes a PDF file front to back. begin writes the header, reserve hands out object numbers, and
 * object and stream record each object's byte offset just before writing it. finish turns those
 * offsets into the cross-reference table and trailer. Every byte goes through write, which counts
 * what reached the device and stops for good at the first short write, so a failure at any point
 * shows in finish's result.
 */
#include "reports/pdffile.h"

#include <QIODevice>
#include <QString>
#include <charconv>
#include <cmath>

PdfFile::PdfFile(QIODevice& device)
    : m_device(device)
{}

void PdfFile::write(const QByteArray& bytes)
{
    // Once a write has fallen short, every later one is dropped and m_written stops growing, so
    // begin, finish and ok all report false from then on.
    if (!m_ok)
        return;
    if (m_device.write(bytes) != bytes.size()) {
        m_ok = false;
        return;
    }
    m_written += bytes.size();
}

bool PdfFile::begin()
{
    // The binary comment tells file transfer tools that the file is not text.
    write(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    return m_ok;
}

int PdfFile::reserve()
{
    // -1 marks a number handed out but not yet written, which finish refuses. Object 0 is already
    // in the list, so the first number returned is 1.
    m_offsets.append(-1);
    return int(m_offsets.size() - 1);
}

void PdfFile::object(int number, const QByteArray& body)
{
    // The offset is taken before the write, so the table points at the "N 0 obj" line itself.
    m_offsets[number] = m_written;
    write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

void PdfFile::stream(int number, const QByteArray& dictionary, const QByteArray& data, bool compress)
{
    // qCompress puts the length in four bytes before the zlib stream that FlateDecode reads.
    const QByteArray payload = compress ? qCompress(data).mid(4) : data;
    // /Length counts the bytes actually stored, so after compression it is the compressed size.
    QByteArray head = "<<" + dictionary + " /Length " + QByteArray::number(payload.size());
    if (compress)
        head += " /Filter /FlateDecode";
    m_offsets[number] = m_written;
    write(QByteArray::number(number) + " 0 obj\n" + head + " >>\nstream\n");
    write(payload);
    write(QByteArrayLiteral("\nendstream\nendobj\n"));
}

bool PdfFile::finish(int root, int info)
{
    // startxref must give the offset of the xref keyword, so it is taken before the table is
    // written.
    const qint64 table = m_written;
    QByteArray xref = "xref\n0 " + QByteArray::number(m_offsets.size()) + "\n0000000000 65535 f \n";
    for (qsizetype n = 1; n < m_offsets.size(); ++n) {
        if (m_offsets[n] < 0)
            return m_ok = false;  // a reserved object never written: the file would name nothing
        // Each entry is a ten-digit offset, a five-digit generation, "n" and a space before the
        // newline: twenty bytes, the fixed width readers index by.
        xref += QByteArray::number(m_offsets[n]).rightJustified(10, '0') + " 00000 n \n";
    }
    write(xref);
    write("trailer\n<< /Size " + QByteArray::number(m_offsets.size()) + " /Root " + QByteArray::number(root) + " 0 R /Info "
          + QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    return m_ok;
}

QByteArray PdfFile::textString(const QString& text)
{
    QByteArray hex = "<FEFF";
    // Each UTF-16 unit becomes four upper-case hex digits, so "A" gives <FEFF0041> and a character
    // beyond the basic plane takes two units.
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

QByteArray PdfFile::plainName(const QString& text, const QByteArray& fallback)
{
    QByteArray name;
    for (const QChar c : text) {
        // Only ASCII letters and digits are kept, so "Sans Bold-2" gives SansBold2. An all
        // non-ASCII name leaves nothing and falls back.
        if (c.unicode() < 128 && c.isLetterOrNumber())
            name += char(c.unicode());
    }
    return name.isEmpty() ? fallback : name;
}

void appendNumber(QByteArray& out, double value)
{
    // Hundredths of a unit: a twip is already far below what print or screen can show.
    long long hundredths = std::llround(value * 100);
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char digits[24];
    const auto whole = std::to_chars(digits, digits + sizeof digits, hundredths / 100);
    out.append(digits, whole.ptr - digits);
    const int fraction = int(hundredths % 100);
    if (fraction == 0)
        return;
    out += '.';
    out += char('0' + fraction / 10);
    if (fraction % 10 != 0)
        out += char('0' + fraction % 10);
}
