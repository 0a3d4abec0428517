#include "reports/reportfont.h"

#include <QImage>

namespace {

constexpr double kTwipsPerInch = 1440.0;

// The Windows family the reports name is not known to fontconfig here; the Arphic Kai face
// stands in for it, as on the screens.
void substituteKai()
{
    static const bool done = [] {
        const QString kai = QStringLiteral("標楷體");
        if (!QFont::substitutes(kai).contains(QStringLiteral("AR PL UKai TW")))
            QFont::insertSubstitution(kai, QStringLiteral("AR PL UKai TW"));
        return true;
    }();
    Q_UNUSED(done);
}

}  // namespace

QPaintDevice& twipsDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kTwipsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont reportFont(const TextStyle& style, double deviceDpi)
{
    substituteKai();
    QFont font(style.family);
    // Neither Arphic face has the CJK extension planes; the Hanazono faces follow, so a customer
    // name with such a character is drawn. A list takes no substitution for its first name.
    font.setFamilies(QStringList{style.family} + QFont::substitutes(style.family)
                     + QStringList{QStringLiteral("HanaMinA"), QStringLiteral("HanaMinB")});
    font.setPointSizeF(style.pointSize * kTwipsPerInch / deviceDpi);
    font.setBold(style.bold);
    // Layout and painting must agree on widths at every resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFontMetricsF twipsMetrics(const TextStyle& style)
{
    QPaintDevice& device = twipsDevice();
    return QFontMetricsF(reportFont(style, device.logicalDpiY()), &device);
}
