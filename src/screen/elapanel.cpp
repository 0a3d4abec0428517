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
        flooded.setWidth(flooded.width() * m_flood / 100);
        painter.fillRect(flooded, QColor(255, 214, 0));
    }
    QLabel::paintEvent(event);
}

void ElaPanel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}
