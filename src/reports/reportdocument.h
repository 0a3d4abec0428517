#pragma once
#include "reports/exportprogress.h"
#include "reports/exporttable.h"
#include "reports/reportlayout.h"

#include <QPageLayout>
#include <QSizeF>
#include <QString>

class QIODevice;
class QPainter;

// Which pages of a report a PDF holds, and the paper they go on.
struct PdfPages {
    int firstPage = 1;  // from 1
    int lastPage = 0;   // 0: the report's last page
    // The sheet in points, the report's orientation included; empty: A4. Pages are laid out for A4:
    // on a sheet shorter or narrower than that they are drawn smaller, from its top left corner, so
    // that the footer and the last rows stay on it; a larger sheet keeps them at their size.
    QSizeF paper;
};

// Finished pages, painted on demand on any paint device (preview, printer) or written as PDF by
// the program's own writer. Only the compact layout is kept, so a report of thousands of pages
// costs little more than its cells.
class ReportDocument {
public:
    ReportDocument(ReportLayout layout, const PageStamp& stamp);

    int pageCount() const;
    // The first paragraph (the report's heading), or empty.
    QString title() const;
    PageOrientation orientation() const { return m_layout.orientation; }
    // Paper (A4), orientation and margins.
    QPageLayout pageLayout() const;
    // Paints page `pageIndex` (from 0) in paper coordinates: the painter's origin must be the
    // paper's top left corner (a QPrinter with setFullPage(true), a widget or image showing the
    // whole sheet at the device's logical resolution). Scales twips to the device itself, on top
    // of any transform already set (a preview's zoom or page offset).
    void paintPage(QPainter& painter, int pageIndex) const;
    // Writes the document as PDF (its glyphs placed as paintPage places them, the fonts embedded as
    // subsets): the whole of it on A4, or the pages and paper `pages` names. `progress` hears of
    // every page; false with `error` set when it cannot be written, or with `error` empty when the
    // progress said stop (what went into `device` then is no whole document).
    bool writePdf(QIODevice& device, QString& error, const ExportProgress& progress = {}, const PdfPages& pages = {}) const;

    // The report's plain cells for the CSV and spreadsheet exports, filled by the report builder.
    ExportTable& exportTable() { return m_export; }
    const ExportTable& exportTable() const { return m_export; }

private:
    ReportLayout m_layout;
    PageStamp m_stamp;
    ExportTable m_export;
};
