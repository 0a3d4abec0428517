#pragma once
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class ReportDocument;

// A report written as PDF and read back with the poppler tools, as a reader of the file sees it.
struct PdfReadBack {
    struct Word {
        QString text;
        QRectF box;  // points from the page's top left corner
    };
    QSizeF pageSize;           // points, from pdfinfo
    QList<QStringList> lines;  // per page: pdftotext -layout lines, blanks collapsed, empty lines dropped
    QList<QList<Word>> words;  // per page: the words with their boxes
    // per font, from pdffonts: "<name without a subset's tag> | <type> | emb <yes|no> sub <yes|no> uni <yes|no>"
    QStringList fonts;
    int pageCount() const { return int(lines.size()); }
};

// Writes `document` to a PDF file in `folder` and reads it back; false with `error` set when a
// step fails (poppler-utils must be installed).
bool readBackPdf(const ReportDocument& document, const QString& folder, PdfReadBack& result, QString& error);
// Reads back a PDF file written by anyone else (a printer printing to a file).
bool readBackPdfFile(const QString& pdf, PdfReadBack& result, QString& error);

// The words of page `page` between the top and bottom margins (the stamp lies outside), in
// reading order.
QList<PdfReadBack::Word> bodyWords(const PdfReadBack& pdf, int page);

// What each column of a table reads as: the body words whose middle lies between its edges,
// page after page in reading order, without blanks. `edges` in twips from the paper's left edge:
// the left of the first column, then the right of each.
QStringList columnTexts(const PdfReadBack& pdf, const QList<double>& edges);
