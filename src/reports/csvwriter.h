#pragma once
#include "reports/exportprogress.h"

#include <QString>

class ExportTable;

// The export table as a CSV file: every row from the title row, every column (trailing empty
// fields included), comma-separated. A field holding a comma, a double quote, CR or LF is put in
// double quotes with its quotes doubled; a cell starting with "=", "+", "-", "@", a tab or CR gets
// a leading apostrophe so that it stays text, unless it reads as a number (-12.5); other cells go
// out unchanged, blanks included. UTF-8 with
// a byte-order mark, so spreadsheet programs read the Chinese texts right; CRLF line ends.
// Written through a save file, row by row, `progress` hearing of each: on failure (false, `error`
// says why) or when the progress said stop (false, `error` empty) the target is untouched.
bool writeCsv(const ExportTable& table, const QString& path, QString& error, const ExportProgress& progress = {});
