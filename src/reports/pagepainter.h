#pragma once
#include "reports/reportlayout.h"

class PageCanvas;

// Draws one composed page and its stamp on a canvas whose coordinates are twips from the paper's
// top left corner.
void paintComposedPage(PageCanvas& canvas, const ReportLayout& layout, const PageStamp& stamp, int pageIndex);
