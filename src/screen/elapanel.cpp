/*
 * Paints the status line itself: first a fill across the flood percentage of the width from the
 * left, then the frame, then the caption cut to fit. The tooltip holds the whole caption only
 * while it is cut, and it is worked out again whenever the text or the width changes.
 */
#include "screen/elapanel.h"

#include <QMouseEvent>
#include <QPainter>

ElaPanel::ElaPanel(QWidget* parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setTextFormat(Qt::PlainText);
    setIndent(6);
}

void ElaPanel::setCaption(const QString& text)
{
    setText(text);
    updateToolTip();
}

QString ElaPanel::fitted() const
{
    // The room is the contents width less the indent on both sides, and never below zero.
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, contentsRect().width() - 2 * indent()));
}

void ElaPanel::updateToolTip()
{
    setToolTip(fitted() == text() ? QString() : text());
}

QSize ElaPanel::minimumSizeHint() const
{
    // Four average characters wide, so a long caption asks for no extra width.
    return {fontMetrics().averageCharWidth() * 4, QLabel::minimumSizeHint().height()};
}

QSize ElaPanel::sizeHint() const
{
    return minimumSizeHint();
}

void ElaPanel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

QString ElaPanel::caption() const
{
    return text();
}

void ElaPanel::setFloodPercent(int percent)
{
    m_flood = qBound(0, percent, 100);
    // A flash must be seen even while the caller blocks the event loop afterwards.
    repaint();
}

void ElaPanel::paintEvent(QPaintEvent* event)
{
    if (m_flood > 0) {
        QPainter painter(this);
        QRect flooded = contentsRect();
        // For example, contents 200 px wide at 40 percent fill 80 px.
        flooded.setWidth(flooded.width() * m_flood / 100);
        painter.fillRect(flooded, QColor(255, 214, 0));
    }
    // QFrame's painting draws only the frame, so QLabel never paints the uncut text underneath.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect().adjusted(indent(), 0, -indent(), 0), Qt::AlignLeft | Qt::AlignVCenter, fitted());
}

void ElaPanel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}
