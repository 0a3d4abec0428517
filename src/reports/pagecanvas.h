#pragma once
#include "reports/reportlayout.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

// What a report page is drawn with, in twips from the paper's top left corner: a painter for the
// screen and the printer, or the PDF writer, which places glyphs itself.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    // The style of the text that follows.
    virtual void setStyle(const TextStyle& style) = 0;
    // Measures of the present style, in twips, as this canvas draws it.
    virtual double ascent() const = 0;
    virtual double advance(const QString& text) const = 0;
    // One line of text, its baseline starting at `origin`.
    virtual void drawText(const QPointF& origin, const QString& text) = 0;
    // Text wrapped at words within `box`, from its top, aligned as given.
    virtual void drawParagraph(const QRectF& box, TextAlign align, const QString& text) = 0;
    virtual void fillRect(const QRectF& box, const QColor& colour) = 0;
    virtual void drawLine(const QPointF& from, const QPointF& to, double width) = 0;
    virtual void drawImage(const QRectF& box, const QImage& image) = 0;
};
