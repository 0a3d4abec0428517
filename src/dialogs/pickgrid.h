#pragma once
#include "frame/interaction.h"

class FlexGrid;

// What the two pickers share about their grid: new rows under the title row, and the
// caller's headings, of which an empty one keeps the title shown before.
namespace pickgrid {

// Replaces the data rows by `rows`, each cut to the grid's columns.
void load(FlexGrid& grid, const QList<QStringList>& rows);
void applyHeadings(FlexGrid& grid, const QStringList& headings);

}  // namespace pickgrid
