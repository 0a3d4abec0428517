#include "reports/reportfont.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QTextLayout>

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

// The families that draw, in this order, the characters the report's own family lacks; the
// preview, the printer and the PDF writer all take them through reportFont().
QStringList reportFallbacks()
{
    // Neither Arphic face has the CJK extension planes nor Hangul: the Hanazono faces draw the
    // planes (and kanji of Japanese names), Noto Serif CJK KR the Korean syllables, Symbola the
    // emoji the others lack. A character none of them has is left to the fonts fontconfig knows.
    return {QStringLiteral("HanaMinA"), QStringLiteral("HanaMinB"), QStringLiteral("Noto Serif CJK KR"),
            QStringLiteral("Symbola")};
}

}  // namespace

// Every style has the same fallbacks, and fontconfig takes any face it knows after them, so
// whether a character is drawn at all does not depend on the style: one answer per character
// serves them all.
bool noFaceDraws(const QFont& font, char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    thread_local QHash<char32_t, bool> known;
    const auto found = known.constFind(character);
    if (found != known.cend())
        return found.value();
    QTextLayout layout(QString::fromUcs4(&character, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool none = true;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            none = none && glyph == 0;
    known.insert(character, none);
    return none;
}

QString withStandIns(const QString& text, const QFont& font)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t character = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        // Most text is plain: it is copied only from its first character without a face.
        if (noFaceDraws(font, character)) {
            if (shown.isNull())
                shown = text.left(i);
            shown += QChar(char16_t(kStandIn));
        } else if (!shown.isNull()) {
            shown += text.mid(i, pair ? 2 : 1);
        }
        i += pair ? 1 : 0;
    }
    return shown.isNull() ? text : shown;
}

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
    // A list takes no substitution for its first name, so the substitutes follow it by hand.
    font.setFamilies(QStringList{style.family} + QFont::substitutes(style.family) + reportFallbacks());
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
