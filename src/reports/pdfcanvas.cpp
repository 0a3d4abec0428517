#include "reports/pdfcanvas.h"
#include "reports/pdffile.h"
#include "reports/reportfont.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr double kPointsPerTwip = 1.0 / 20;

// A face without a bold of its own is bolded by stroking its outlines as well as filling them;
// a thirtieth of the size thickens them as much as a bold face would and keeps them open.
constexpr double kBolderStroke = 1.0 / 30;

void appendHex(QByteArray& out, quint16 glyph)
{
    static const char digits[] = "0123456789ABCDEF";
    out += digits[glyph >> 12 & 0xF];
    out += digits[glyph >> 8 & 0xF];
    out += digits[glyph >> 4 & 0xF];
    out += digits[glyph & 0xF];
}

}  // namespace

PdfCanvas::PdfCanvas(PdfFile& file, PdfFonts& fonts, double paperHeightTwips)
    : m_file(file)
    , m_fonts(fonts)
    , m_paperHeight(paperHeightTwips)
    , m_metrics(twipsMetrics(TextStyle{}))
{
    startPage();
}

// Pages are drawn in twips from the top left corner; the page's own space is points from the
// bottom left.
void PdfCanvas::startPage()
{
    m_page.clear();
    m_page += "0.05 0 0 -0.05 0 ";
    appendNumber(m_page, m_paperHeight * kPointsPerTwip);
    m_page += " cm 0 g 0 G 1 w\n";
    m_fill = qRgb(0, 0, 0);
    m_lineWidth = 1;
    m_textFace = -1;
    m_textSize = 0;
    m_textBolder = false;
}

QByteArray PdfCanvas::takePage()
{
    QByteArray page = std::move(m_page);
    startPage();
    return page;
}

void PdfCanvas::point(const QPointF& p)
{
    appendNumber(m_page, p.x());
    m_page += ' ';
    appendNumber(m_page, p.y());
    m_page += ' ';
}

void PdfCanvas::setFill(QRgb colour)
{
    if (colour == m_fill)
        return;
    m_fill = colour;
    for (const int channel : {qRed(colour), qGreen(colour), qBlue(colour)}) {
        appendNumber(m_page, channel / 255.0);
        m_page += ' ';
    }
    m_page += "rg\n";
}

void PdfCanvas::setLineWidth(double width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    appendNumber(m_page, width);
    m_page += " w\n";
}

void PdfCanvas::setStyle(const TextStyle& style)
{
    m_style = style;
    m_styleId = m_fonts.styleId(style);
    m_size = style.pointSize * 20;
    m_metrics = twipsMetrics(style);
}

double PdfCanvas::advance(const QString& text) const
{
    m_fonts.glyphsOf(m_styleId, text, m_glyphs);
    double thousandths = 0;
    for (const PdfGlyph& glyph : m_glyphs)
        thousandths += glyph.advance;
    return thousandths * m_size / 1000;
}

// A face that cannot go into the file (no TrueType outlines) has its glyph drawn as a shape.
void PdfCanvas::drawOutline(int face, quint16 glyph, const QPointF& origin)
{
    QRawFont raw = m_fonts.rawFont(face);
    raw.setPixelSize(m_size);
    const QPainterPath path = raw.pathForGlyph(glyph).translated(origin);
    if (path.isEmpty())
        return;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            point(e);
            m_page += "m ";
        } else if (e.isLineTo()) {
            point(e);
            m_page += "l ";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            point(e);
            point(path.elementAt(i + 1));
            point(path.elementAt(i + 2));
            m_page += "c ";
            i += 2;
        }
    }
    m_page += "f\n";
}

void PdfCanvas::drawText(const QPointF& origin, const QString& text)
{
    m_fonts.glyphsOf(m_styleId, text, m_glyphs);
    if (m_glyphs.isEmpty())
        return;
    setFill(qRgb(0, 0, 0));
    double x = origin.x();
    QList<std::pair<quint16, QPointF>> outlines;
    QList<int> outlineFaces;
    bool inText = false;
    for (qsizetype i = 0; i < m_glyphs.size();) {
        const int face = m_glyphs[i].face;
        const double runStart = x;
        qsizetype end = i;
        for (; end < m_glyphs.size() && m_glyphs[end].face == face; ++end)
            x += m_glyphs[end].advance * m_size / 1000;
        if (!m_fonts.embeds(face)) {
            for (double at = runStart; i < end; at += m_glyphs[i].advance * m_size / 1000, ++i) {
                outlines.append({m_glyphs[i].id, QPointF(at, origin.y())});
                outlineFaces.append(face);
            }
            continue;
        }
        if (!inText) {
            m_page += "BT\n";
            inText = true;
        }
        // The text state outlives a text object, so only its changes are written.
        const bool bolder = m_fonts.needsBolder(face, m_style);
        if (bolder != m_textBolder) {
            m_page += bolder ? "2 Tr " : "0 Tr ";
            m_textBolder = bolder;
        }
        if (bolder)
            setLineWidth(m_size * kBolderStroke);
        if (face != m_textFace || m_size != m_textSize) {
            m_page += '/' + PdfFonts::resourceName(face) + ' ';
            appendNumber(m_page, m_size);
            m_page += " Tf ";
            m_textFace = face;
            m_textSize = m_size;
        }
        m_page += "1 0 0 -1 ";
        point(QPointF(runStart, origin.y()));
        m_page += "Tm ";
        while (i < end) {
            // A glyph the face's map cannot read back as its character carries the character
            // as the text it stands for.
            const char32_t actual = m_glyphs[i].actual;
            if (actual != 0)
                m_page += "/Span << /ActualText " + PdfFile::textString(QString::fromUcs4(&actual, 1)) + " >> BDC ";
            m_page += '<';
            do
                appendHex(m_page, m_glyphs[i].id);
            while (++i < end && actual == 0 && m_glyphs[i].actual == 0);
            m_page += actual != 0 ? "> Tj EMC\n" : "> Tj\n";
        }
    }
    if (inText)
        m_page += "ET\n";
    for (qsizetype o = 0; o < outlines.size(); ++o)
        drawOutline(outlineFaces[o], outlines[o].first, outlines[o].second);
}

// Broken into lines as the composer measured the paragraph's height: by Qt's own line breaking,
// in the same font and resolution.
void PdfCanvas::drawParagraph(const QRectF& box, TextAlign align, const QString& text)
{
    QPaintDevice& device = twipsDevice();
    QTextLayout layout(text, reportFont(m_style, device.logicalDpiY()), &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    for (int n = 0; n < layout.lineCount(); ++n) {
        const QTextLine line = layout.lineAt(n);
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        const double width = advance(part);
        double x = box.left();
        if (align == TextAlign::Centre)
            x += (box.width() - width) / 2;
        else if (align == TextAlign::Right)
            x += box.width() - width;
        drawText(QPointF(x, box.top() + line.y() + line.ascent()), part);
    }
}

void PdfCanvas::fillRect(const QRectF& box, const QColor& colour)
{
    setFill(colour.rgb());
    point(box.topLeft());
    point(QPointF(box.width(), box.height()));
    m_page += "re f\n";
}

void PdfCanvas::drawLine(const QPointF& from, const QPointF& to, double width)
{
    setLineWidth(width);
    point(from);
    m_page += "m ";
    point(to);
    m_page += "l S\n";
}

int PdfCanvas::imageObject(const QImage& image)
{
    const auto found = m_images.constFind(image.cacheKey());
    if (found != m_images.cend())
        return found.value();
    // Paper is white: a transparent logo is laid on white once, here, rather than masked.
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    {
        QPainter onWhite(&flat);
        onWhite.drawImage(0, 0, image);
    }
    QByteArray pixels;
    pixels.reserve(qsizetype(flat.width()) * flat.height() * 3);
    for (int y = 0; y < flat.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(flat.constScanLine(y)), qsizetype(flat.width()) * 3);
    const int object = m_file.reserve();
    m_file.stream(object,
                  " /Type /XObject /Subtype /Image /Width " + QByteArray::number(flat.width()) + " /Height "
                      + QByteArray::number(flat.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                  pixels);
    const int number = int(m_images.size()) + 1;
    m_images.insert(image.cacheKey(), number);
    m_imageResources += "/Im" + QByteArray::number(number) + ' ' + QByteArray::number(object) + " 0 R ";
    return number;
}

void PdfCanvas::drawImage(const QRectF& box, const QImage& image)
{
    if (image.isNull() || box.isEmpty())
        return;
    const int number = imageObject(image);
    // The image's unit square has its first row at the top: flipped again, as the page is.
    m_page += "q ";
    appendNumber(m_page, box.width());
    m_page += " 0 0 ";
    appendNumber(m_page, -box.height());
    m_page += ' ';
    point(box.bottomLeft());
    m_page += "cm /Im" + QByteArray::number(number) + " Do Q\n";
}
