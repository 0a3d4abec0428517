/*
 * Stores each grid column's report mark in its data tag and turns the marked columns that show
 * into a SalesReportRequest. Marking and clearing change the tags and title colours; hasPrintField
 * and printRequest read only columns that are both visible and tagged.
 */
#include "screen/printfields.h"
#include "dialogs/flexgrid.h"

namespace {

const QColor kChosenTitle(255, 0, 0);

bool printed(const FlexGrid& fg, int col)
{
    // A hidden column is left out even when tagged, so marking every column can still omit some.
    return !fg.ColHidden(col) && fg.ColData(col) == kPrintTag;
}

ColumnAlign reportAlign(FlexGrid::Align align)
{
    switch (align) {
    case FlexGrid::Align::Center:
        return ColumnAlign::Centre;
    case FlexGrid::Align::Right:
        return ColumnAlign::Right;
    case FlexGrid::Align::Left:
    case FlexGrid::Align::General:
        break;
    }
    return ColumnAlign::Left;
}

}  // namespace

void SetPrintField(FlexGrid& fg, int col, bool all)
{
    if (all) {
        for (int c = 0; c < fg.Cols(); ++c)
            fg.setColData(c, kPrintTag);
        return;
    }
    const bool chosen = fg.ColData(col) == kPrintTag;
    // Toggles the column: a tagged column gets an empty tag and the default colour, while an
    // untagged one gets the tag and a red title.
    fg.setTitleForeColor(col, chosen ? QColor() : kChosenTitle);
    fg.setColData(col, chosen ? QString() : kPrintTag);
}

void ReturnPrintField(FlexGrid& fg)
{
    for (int c = 0; c < fg.Cols(); ++c) {
        fg.setTitleForeColor(c, QColor());
        fg.setColData(c, QString());
    }
}

bool hasPrintField(const FlexGrid& fg)
{
    for (int c = 0; c < fg.Cols(); ++c)
        if (printed(fg, c))
            return true;
    return false;
}

SalesReportRequest printRequest(const FlexGrid& fg, const QString& title, const QString& subtitle, int bodyPointSize)
{
    SalesReportRequest request;
    request.title = title;
    request.subtitle = subtitle;
    request.bodyPointSize = bodyPointSize;
    // Counts every column, hidden or unmarked, unlike the columns list.
    request.exportColumns = fg.Cols();
    QList<int> chosen;
    for (int c = 0; c < fg.Cols(); ++c) {
        if (!printed(fg, c))
            continue;
        chosen << c;
        request.columns.append({fg.TextMatrix(0, c), fg.ColWidth(c), reportAlign(fg.ColAlignment(c))});
    }
    // Row 0 holds the titles, so data rows start at FixedRows.
    request.rows.reserve(fg.Rows() - FlexGrid::FixedRows);
    for (int row = FlexGrid::FixedRows; row < fg.Rows(); ++row) {
        QStringList cells;
        cells.reserve(chosen.size());
        for (const int c : chosen)
            cells << fg.TextMatrix(row, c);
        request.rows.append(cells);
    }
    return request;
}
