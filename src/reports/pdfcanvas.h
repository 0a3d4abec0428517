#pragma once
#include "reports/pagecanvas.h"
#include "reports/pdffonts.h"

#include <QByteArray>
#include <QFontMetricsF>
#include <QHash>

class PdfFile;

// A page canvas that writes the content of PDF pages: glyphs placed by their own advances, in
// the faces PdfFonts chose, rules and fills as path operators, images as objects of the file
// written once however many pages show them.
class PdfCanvas : public PageCanvas {
public:
    PdfCanvas(PdfFile& file, PdfFonts& fonts, double paperHeightTwips);

    // The content of the page drawn since the last call; the next page starts empty.
    QByteArray takePage();
    // The images drawn so far, as entries of the pages' resources.
    QByteArray imageResources() const { return m_imageResources; }

    void setStyle(const TextStyle& style) override;
    double ascent() const override { return m_metrics.ascent(); }
    double advance(const QString& text) const override;
    void drawText(const QPointF& origin, const QString& text) override;
    void drawParagraph(const QRectF& box, TextAlign align, const QString& text) override;
    void fillRect(const QRectF& box, const QColor& colour) override;
    void drawLine(const QPointF& from, const QPointF& to, double width) override;
    void drawImage(const QRectF& box, const QImage& image) override;

private:
    void startPage();
    void point(const QPointF& p);
    void setFill(QRgb colour);
    void setLineWidth(double width);
    void drawOutline(int face, quint16 glyph, const QPointF& origin);
    int imageObject(const QImage& image);

    PdfFile& m_file;
    PdfFonts& m_fonts;
    double m_paperHeight;
    QByteArray m_page;
    TextStyle m_style;
    int m_styleId = -1;
    double m_size = 0;  // of the style, in twips
    QFontMetricsF m_metrics;
    mutable QList<PdfGlyph> m_glyphs;  // scratch, kept to spare an allocation per cell
    // Graphics state of the page, so that only changes are written.
    QRgb m_fill = qRgb(0, 0, 0);
    double m_lineWidth = 1;
    int m_textFace = -1;
    double m_textSize = 0;
    bool m_textBolder = false;
    QHash<qint64, int> m_images;  // image cache key -> its number among the resources
    QByteArray m_imageResources;
};
