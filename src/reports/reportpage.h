#pragma once
#include "reports/reportlayout.h"

#include <QSize>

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

// Height of every row of a table set in `style`.
double rowHeight(const TextStyle& style);

}  // namespace reportpage
