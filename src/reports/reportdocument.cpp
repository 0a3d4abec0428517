/*
 * ReportDocument keeps one composed layout and its stamp, and renders pages either through a
 * QPainter, scaled from twips to the device, or as a PDF built object by object. writePdf checks
 * the page range, then reserves object numbers for the catalog, the page tree and one shared
 * resources object before any page exists. Each page is painted into a PdfCanvas, whose content
 * becomes a stream plus a page object. Fonts and images collected while painting are written only
 * after the last page, because each glyph used grows its face's subset.
 */
#include "reports/reportdocument.h"
#include "reports/pagepainter.h"
#include "reports/paintercanvas.h"
#include "reports/pdfcanvas.h"
#include "reports/pdffile.h"
#include "reports/pdffonts.h"
#include "reports/reportfont.h"
#include "reports/reportpage.h"

#include <QIODevice>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

constexpr double kTwipsPerInch = 1440.0;

QPageLayout::Orientation qtOrientation(PageOrientation orientation)
{
    return orientation == PageOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
}

}  // namespace

ReportDocument::ReportDocument(ReportLayout layout, const PageStamp& stamp)
    : m_layout(std::move(layout))
    , m_stamp(stamp)
{}

int ReportDocument::pageCount() const
{
    return int(m_layout.pages.size());
}

QPageLayout ReportDocument::pageLayout() const
{
    constexpr double twipsPerPoint = 20.0;
    const QMarginsF margins(reportpage::kSideMargin / twipsPerPoint, reportpage::kTopMargin / twipsPerPoint,
                            reportpage::kSideMargin / twipsPerPoint, reportpage::kBottomMargin / twipsPerPoint);
    return QPageLayout(QPageSize(QPageSize::A4), qtOrientation(m_layout.orientation), margins, QPageLayout::Point);
}

void ReportDocument::paintPage(QPainter& painter, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount() || !painter.device())
        return;
    const QPaintDevice* device = painter.device();
    painter.save();
    // Logical dpi over 1440 turns twips into device pixels: at 96 dpi one inch, 1440 twips,
    // becomes 96 pixels. The save and restore around it keep the caller's own transform.
    painter.scale(device->logicalDpiX() / kTwipsPerInch, device->logicalDpiY() / kTwipsPerInch);
    PainterCanvas canvas(painter);
    paintComposedPage(canvas, m_layout, m_stamp, pageIndex);
    painter.restore();
}

QString ReportDocument::title() const
{
    return m_layout.paragraphs.isEmpty() ? QString() : m_layout.paragraphs.first().text;
}

bool ReportDocument::writePdf(QIODevice& device, QString& error, const ExportProgress& progress, const PdfPages& pages) const
{
    if (pageCount() == 0) {
        error = QStringLiteral("報表沒有任何頁面");
        return false;
    }
    const int first = pages.firstPage;
    // A lastPage of 0 means the report's last page, so first 2 and last 0 on a 5-page report
    // writes pages 2 to 5.
    const int last = pages.lastPage == 0 ? pageCount() : pages.lastPage;
    if (first < 1 || last < first || last > pageCount()) {
        error = QStringLiteral("第 %1 至 %2 頁不在報表的 %3 頁之內").arg(first).arg(last).arg(pageCount());
        return false;
    }
    PdfFile file(device);
    if (!device.isWritable() || !file.begin()) {
        error = QStringLiteral("PDF 檔無法寫入: ") + device.errorString();
        return false;
    }
    // Whole points, as printers and other writers give A4, so that a page matches theirs from its top.
    const QSize portrait = QPageSize(QPageSize::A4).sizePoints();
    const QSizeF a4 = m_layout.orientation == PageOrientation::Portrait ? portrait : portrait.transposed();
    const QSizeF sheet = pages.paper.isEmpty() ? a4 : pages.paper;
    // Another sheet takes the A4 page from its top left corner, drawn smaller when it does not fit.
    QByteArray onSheet;
    if (sheet != a4) {
        // The scale is capped at 1, so only smaller sheets shrink the page. PDF y runs upward, so
        // the shift lifts the page's top to the sheet's top: portrait A4 (595×842) on a 612×1008
        // sheet keeps scale 1 and is shifted up by 166 points.
        const double scale = std::min({1.0, sheet.width() / a4.width(), sheet.height() / a4.height()});
        onSheet = "q " + QByteArray::number(scale, 'f', 6) + " 0 0 " + QByteArray::number(scale, 'f', 6) + " 0 "
            + QByteArray::number(sheet.height() - scale * a4.height(), 'f', 3) + " cm\n";
    }
    // These numbers are taken first so that every page object can refer to the page tree and the
    // resources before they are written.
    const int catalog = file.reserve();
    const int pageTree = file.reserve();
    const int resources = file.reserve();
    PdfFonts fonts;
    // The A4 height in twips: 842 × 20 = 16840 in portrait.
    PdfCanvas canvas(file, fonts, a4.height() * kTwipsPerPoint);
    QByteArray kids;
    for (int i = first - 1; i < last; ++i) {
        paintComposedPage(canvas, m_layout, m_stamp, i);
        const int content = file.reserve();
        // The closing Q pairs with the q in onSheet, so each page's scaling ends with its own
        // stream.
        file.stream(content, QByteArray(), onSheet.isEmpty() ? canvas.takePage() : onSheet + canvas.takePage() + "\nQ");
        const int page = file.reserve();
        file.object(page,
                    "<< /Type /Page /Parent " + QByteArray::number(pageTree) + " 0 R /Resources " + QByteArray::number(resources)
                        + " 0 R /Contents " + QByteArray::number(content) + " 0 R >>");
        kids += QByteArray::number(page) + " 0 R ";
        // Painting stops at the first file error, but the remaining objects are still written.
        if (!file.ok())
            break;
        // The progress gets pages done and pages in all: with first 3, the loop's first pass (i =
        // 2) reports 1. Returning false here leaves `error` empty.
        if (!goOn(progress, i + 2 - first, last + 1 - first))
            return false;
    }
    // This has to follow the page loop, because the font subsets and the images are complete only
    // once every page has been painted.
    file.object(resources,
                "<< /ProcSet [/PDF /Text /ImageC] /Font << " + fonts.write(file) + ">> /XObject << " + canvas.imageResources()
                    + ">> >>");
    // The MediaBox is the chosen sheet, not A4, and every page shares it through the page tree.
    QByteArray mediaBox = "[0 0 ";
    appendNumber(mediaBox, sheet.width());
    mediaBox += ' ';
    appendNumber(mediaBox, sheet.height());
    file.object(pageTree,
                "<< /Type /Pages /MediaBox " + mediaBox + "] /Count " + QByteArray::number(last + 1 - first) + " /Kids [" + kids
                    + "] >>");
    file.object(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pageTree) + " 0 R >>");
    const int info = file.reserve();
    QByteArray about = "<< /Creator (QM305) /Producer (QM305)";
    if (!m_layout.paragraphs.isEmpty())
        about += " /Title " + PdfFile::textString(title());
    file.object(info, about + " >>");
    if (!file.finish(catalog, info)) {
        error = QStringLiteral("PDF 檔無法完成: ") + device.errorString();
        return false;
    }
    return true;
}
