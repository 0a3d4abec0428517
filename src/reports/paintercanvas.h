#pragma once
#include "reports/pagecanvas.h"

#include <QFontMetricsF>

class QPainter;

// A page canvas on a painter whose coordinates are twips (a preview, a printer, an image): the
// fonts are sized for the painter's device, so that its scale brings them to their point sizes.
class PainterCanvas : public PageCanvas {
public:
    explicit PainterCanvas(QPainter& painter);

    void setStyle(const TextStyle& style) override;
    double ascent() const override { return m_metrics.ascent(); }
    double advance(const QString& text) const override;
    void drawText(const QPointF& origin, const QString& text) override;
    void drawParagraph(const QRectF& box, TextAlign align, const QString& text) override;
    void fillRect(const QRectF& box, const QColor& colour) override;
    void drawLine(const QPointF& from, const QPointF& to, double width) override;
    void drawImage(const QRectF& box, const QImage& image) override;

private:
    void penWidth(double width);

    QPainter& m_painter;
    QFontMetricsF m_metrics;
    double m_penWidth = -2;  // the pen set last: -1 for text, a rule's width, -2 not yet set
};
