#pragma once
#include "reports/reportlayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

class QPaintDevice;

// Fonts of the printed pages, in twips. Pages are laid out once, in twips, and painted on
// devices of any resolution under a transform that scales twips to device pixels; a font for
// such a painter is sized so that the transform brings it to its true point size.

// Twips per point.
constexpr double kTwipsPerPoint = 20.0;

// The font of `style` for a painter on a device of `deviceDpi` (vertical logical resolution)
// whose coordinates are scaled to twips.
QFont reportFont(const TextStyle& style, double deviceDpi);

// U+FFFD, drawn on the page for a character that no installed face has, so that it shows as a
// mark rather than as the blank .notdef of the report's face.
constexpr char32_t kStandIn = 0xFFFD;

// Whether neither `font`'s families nor any face fontconfig knows draws `character`. Controls
// and format characters are drawn by none and need none: false for them.
bool noFaceDraws(const QFont& font, char32_t character);
// `text` with kStandIn for each of its characters no face draws.
QString withStandIns(const QString& text, const QFont& font);

// A device whose pixels are twips, for measuring and laying out text.
QPaintDevice& twipsDevice();

// Metrics of `style` measured in twips, for laying pages out.
QFontMetricsF twipsMetrics(const TextStyle& style);
