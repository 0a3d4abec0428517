/*
 * Keeps every row at exactly the column count: surplus cells are cut off, short rows are padded
 * with empty strings.
 */
#include "reports/exporttable.h"

void ExportTable::reset(int columnCount)
{
    m_columns = qMax(0, columnCount);
    m_rows.clear();
}

void ExportTable::addLine(const QStringList& cells)
{
    QStringList row = cells.mid(0, m_columns);
    while (row.size() < m_columns)
        row.append(QString());
    m_rows.append(row);
}
