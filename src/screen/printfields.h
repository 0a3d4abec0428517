#pragma once
#include "reports/salesreport.h"

class FlexGrid;

// The print marks of the browse list and the report they ask for. A column is chosen for the
// report when its data tag is "RPT"; while the clerk chooses, a chosen column's title is red.
//
//   SetPrintField(fg, 0, true);                       // every column, titles untouched
//   SetPrintField(fg, 4, false);                      // a title click: chosen <-> not chosen
//   SalesReportRequest r = printRequest(fg, title, {}, 10);
//   ReturnPrintField(fg);                             // no marks, normal titles

inline const QString kPrintTag = QStringLiteral("RPT");

// all: every column chosen. Otherwise `col` changes between chosen and not chosen.
void SetPrintField(FlexGrid& fg, int col, bool all);
// Every mark gone, every title in the window-text colour.
void ReturnPrintField(FlexGrid& fg);
// Whether any column that shows is chosen.
bool hasPrintField(const FlexGrid& fg);

// The report of the chosen columns that show, in list order, with the list's titles, widths and
// alignments, and one row per data row. The export table is as wide as the whole list.
SalesReportRequest printRequest(const FlexGrid& fg, const QString& title, const QString& subtitle, int bodyPointSize);
