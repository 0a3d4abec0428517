#include "reports/paintercanvas.h"
#include "reports/reportfont.h"
#include "reports/reportpage.h"

#include <QPaintDevice>
#include <QPainter>

PainterCanvas::PainterCanvas(QPainter& painter)
    : m_painter(painter)
    , m_metrics(painter.font(), painter.device())
{}

void PainterCanvas::setStyle(const TextStyle& style)
{
    m_painter.setFont(reportFont(style, m_painter.device()->logicalDpiY()));
    m_metrics = QFontMetricsF(m_painter.font(), m_painter.device());
}

// Setting the pen for every cell costs a state change in every paint engine, so it is set only
// when it differs from the last.
void PainterCanvas::penWidth(double width)
{
    if (m_penWidth == width)
        return;
    m_penWidth = width;
    m_painter.setPen(width < 0 ? QPen(Qt::black) : QPen(Qt::black, width));
}

// Qt would draw a character no face has as the report face's .notdef, which is blank: the stand-in shows.
double PainterCanvas::advance(const QString& text) const
{
    return m_metrics.horizontalAdvance(withStandIns(text, m_painter.font()));
}

void PainterCanvas::drawText(const QPointF& origin, const QString& text)
{
    penWidth(-1);
    m_painter.drawText(origin, withStandIns(text, m_painter.font()));
}

void PainterCanvas::drawParagraph(const QRectF& box, TextAlign align, const QString& text)
{
    penWidth(-1);
    m_painter.drawText(box, reportpage::paragraphFlags(align), withStandIns(text, m_painter.font()));
}

void PainterCanvas::fillRect(const QRectF& box, const QColor& colour)
{
    m_painter.fillRect(box, colour);
}

void PainterCanvas::drawLine(const QPointF& from, const QPointF& to, double width)
{
    penWidth(width);
    m_painter.drawLine(from, to);
}

void PainterCanvas::drawImage(const QRectF& box, const QImage& image)
{
    m_painter.drawImage(box, image);
}
