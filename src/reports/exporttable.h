#pragma once
#include <QList>
#include <QStringList>

// The report as plain text cells, kept beside the printed pages for the CSV and spreadsheet
// exports: row 0 holds the column titles, each further row one report row, in printed order.
// Cells are kept exactly as given, so a text holding a separator character of the printed
// table reaches the files unchanged.
class ExportTable {
public:
    // Empties the table and gives it `columnCount` columns.
    void reset(int columnCount);
    // Appends one row: cells beyond the column count are dropped, missing ones stay empty.
    void addLine(const QStringList& cells);

    int columnCount() const { return m_columns; }
    const QList<QStringList>& rows() const { return m_rows; }

private:
    int m_columns = 0;
    QList<QStringList> m_rows;
};
