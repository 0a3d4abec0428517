#include "reports/salesreport.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr int kLogoDpi = 288;
constexpr int kLogoPixels = 96;  // 96 pixels at 288 dpi: a third of an inch, 480 twips

}  // namespace

QImage builtInLogo()
{
    QImage logo(kLogoPixels, kLogoPixels, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    const int dotsPerMetre = qRound(kLogoDpi / kMetresPerInch);
    logo.setDotsPerMeterX(dotsPerMetre);
    logo.setDotsPerMeterY(dotsPerMetre);

    // A ticket: a red card with notched sides and a perforation line.
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(6, 22, 84, 52), 6, 6);
    QPainterPath notches;
    notches.addEllipse(QPointF(6, 48), 9, 9);
    notches.addEllipse(QPointF(90, 48), 9, 9);
    painter.fillPath(card.subtracted(notches), QColor(200, 30, 40));
    painter.setPen(QPen(Qt::white, 3, Qt::DashLine));
    painter.drawLine(QPointF(66, 28), QPointF(66, 68));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(36, 48), 13, 13);
    return logo;
}

QSizeF imageSizeTwips(const QImage& image)
{
    const auto dpi = [](int dotsPerMetre) { return dotsPerMetre > 0 ? dotsPerMetre * kMetresPerInch : 96.0; };
    // Whole twips, as sizes on paper are given.
    return QSizeF(qRound(image.width() * 1440.0 / dpi(image.dotsPerMeterX())),
                  qRound(image.height() * 1440.0 / dpi(image.dotsPerMeterY())));
}
