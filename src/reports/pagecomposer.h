#pragma once
#include "reports/exportprogress.h"
#include "reports/reportlayout.h"
#include "reports/reportpage.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class ReportDocument;

// The program's print engine: paragraphs and tables flowing over A4 pages, in twips
// (1/1440 inch) from the top left corner of the paper. Margins: top 1200, bottom 1000,
// left and right 1080 twips (3/4 inch). Cell texts wrap inside their column and a row is as
// tall as its tallest cell; a row goes to the next page whole, unless it is taller than a page.
class PageComposer {
public:
    void setOrientation(PageOrientation orientation);  // before startDoc
    PageOrientation orientation() const { return m_layout.orientation; }
    int pageWidthTwips() const;
    int pageHeightTwips() const;
    int leftMarginTwips() const { return reportpage::kSideMargin; }
    int rightMarginTwips() const { return reportpage::kSideMargin; }
    int topMarginTwips() const { return reportpage::kTopMargin; }
    int bottomMarginTwips() const { return reportpage::kBottomMargin; }
    int printableWidthTwips() const;  // page width - left - right

    // Font of the table cells, and where a table narrower than the printable width sits.
    void setTableStyle(const TextStyle& style);

    // Starts a new, empty document (one empty page) in the orientation set.
    void startDoc();
    void paragraph(const QString& text, const TextStyle& style);
    // A table: columns, an optional header row (repeated at the top of every page the table continues on), body rows,
    // shading of header/body (invalid colour = none); `append` continues the previous table when nothing was placed
    // after it: its columns stay, and a header given then is the one repeated on the pages that follow.
    // False when the progress set by setProgress said stop while the rows were measured: the
    // document is then incomplete.
    bool addTable(const QList<TableColumn>& columns, const QStringList& header, const QList<QStringList>& body,
                  const QColor& headerShade, const QColor& bodyShade, bool append);
    // Told of every body row measured by addTable, which stops when it says so.
    void setProgress(ExportProgress progress) { m_progress = std::move(progress); }
    // Hands the finished pages over; the composer is empty again until the next startDoc.
    std::unique_ptr<ReportDocument> endDoc(const PageStamp& stamp);

private:
    void newPage();
    void ensurePage();
    double bottomLimit() const;
    ReportLayout::Page& page() { return m_layout.pages.last(); }
    void placeRows(int table, int first, int count);
    // A new page for the rest of a table, headed by its header when it has one.
    void continueTable(int table, int nextRow);
    // Row `row` of the table, whole, at m_y.
    void placeRow(int table, int row);

    ReportLayout m_layout;
    TextStyle m_tableStyle;
    double m_y = 0;               // where the next item starts on the current page
    bool m_lastWasTable = false;  // an appended table continues only a table placed last
    ExportProgress m_progress;
};
