#pragma once
#include "reports/reportlayout.h"

class QPainter;

// Draws one composed page and its stamp on a painter whose coordinates are twips from the
// paper's top left corner.
void paintComposedPage(QPainter& painter, const ReportLayout& layout, const PageStamp& stamp, int pageIndex);
