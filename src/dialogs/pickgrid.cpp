/*
 * Fills a picker's FlexGrid from rows already read and lays the caller's non-empty headings over
 * its title row.
 */
#include "dialogs/pickgrid.h"

#include "dialogs/fgload.h"
#include "dialogs/flexgrid.h"

namespace pickgrid {

void load(FlexGrid& grid, const QList<QStringList>& rows)
{
    grid.setRedraw(false);
    grid.setRows(FlexGrid::FixedRows);
    qsizetype next = 0;
    fillRows(grid, -1, [&](QStringList& cells) {
        if (next == rows.size())
            return false;
        cells = rows[next++];
        return true;
    });
    grid.setRedraw(true);
    // Selects the first data row, or no row (-1) when nothing was loaded.
    grid.setRow(grid.Rows() > FlexGrid::FixedRows ? FlexGrid::FixedRows : -1);
}

void applyHeadings(FlexGrid& grid, const QStringList& headings)
{
    for (int c = 0; c < headings.size() && c < grid.Cols(); ++c) {
        if (!headings.at(c).isEmpty())
            grid.setTextMatrix(0, c, headings.at(c));
    }
}

}  // namespace pickgrid
