#pragma once
#include <QList>
#include <QStringList>

// A workbook read back with libfreexl, an independent reader of Excel 97-2003 files.
struct XlsSheetText {
    QString name;
    // Every row of the sheet's used range, each as wide as that range; a cell that is no text
    // cell reads "<not text>", an empty one "".
    QList<QStringList> rows;
};

// The sheets of the workbook at `path`; false (with `error`) when libfreexl cannot read it.
bool readXls(const QString& path, QList<XlsSheetText>& sheets, QString& error);

// expected.json of a golden folder: {"sheets": [{"name": ..., "rows": [[cell, ...], ...]}]}, the
// rows listed without their empty cells at the end.
QList<XlsSheetText> goldenSheets(const QString& folder);
// `rows` without the empty cells at their ends, to compare with golden rows.
QList<QStringList> trimmedRows(QList<QStringList> rows);
// Empty when `actual` (rows trimmed) matches `expected`, else where they first differ.
QString sheetsDiffer(const QList<XlsSheetText>& actual, const QList<XlsSheetText>& expected);
