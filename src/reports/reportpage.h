#pragma once
#include "reports/reportlayout.h"

#include <QFontMetricsF>
#include <QSize>
#include <QStringList>

// Geometry shared by the composer, which lays pages out, and the painter, which draws them:
// paper, margins and the measures of a table row, all in twips.
namespace reportpage {

constexpr int kTopMargin = 1200;
constexpr int kBottomMargin = 1000;
constexpr int kSideMargin = 1080;

// Space between a cell's ruling and its text.
constexpr double kCellPaddingX = 60;
constexpr double kCellPaddingY = 30;

// A4 in the orientation given.
QSize paperTwips(PageOrientation orientation);

// Text flags of a paragraph: wrapped, aligned as given.
int paragraphFlags(TextAlign align);

// The lines a cell `cellWidth` wide (padding included) shows of `text`, measured by `metrics`:
// a line break in the text starts a new line, and a line longer than the cell is broken where
// the text allows, a word too long for a line between its characters. Never fewer than one line;
// every character of the text is on one of them, save the line breaks and the blanks at a break.
QStringList cellLines(const QString& text, const QFontMetricsF& metrics, double cellWidth);

// Width of a cell (padding included) that shows every line of `text` unbroken.
int cellWidthFor(const QString& text, const QFontMetricsF& metrics);

// Height of a table row in `style` whose tallest cell has `lines` lines.
double rowHeight(const TextStyle& style, int lines = 1);

}  // namespace reportpage
