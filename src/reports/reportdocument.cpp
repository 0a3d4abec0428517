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
    painter.scale(device->logicalDpiX() / kTwipsPerInch, device->logicalDpiY() / kTwipsPerInch);
    PainterCanvas canvas(painter);
    paintComposedPage(canvas, m_layout, m_stamp, pageIndex);
    painter.restore();
}

bool ReportDocument::writePdf(QIODevice& device, QString& error, const ExportProgress& progress) const
{
    if (pageCount() == 0) {
        error = QStringLiteral("報表沒有任何頁面");
        return false;
    }
    PdfFile file(device);
    if (!device.isWritable() || !file.begin()) {
        error = QStringLiteral("PDF 檔無法寫入: ") + device.errorString();
        return false;
    }
    // Whole points, as printers and other writers give A4, so that a page matches theirs from its top.
    const QSize portrait = QPageSize(QPageSize::A4).sizePoints();
    const QSize paper = m_layout.orientation == PageOrientation::Portrait ? portrait : portrait.transposed();
    const int catalog = file.reserve();
    const int pageTree = file.reserve();
    const int resources = file.reserve();
    PdfFonts fonts;
    PdfCanvas canvas(file, fonts, paper.height() * kTwipsPerPoint);
    QByteArray kids;
    for (int i = 0; i < pageCount(); ++i) {
        paintComposedPage(canvas, m_layout, m_stamp, i);
        const int content = file.reserve();
        file.stream(content, QByteArray(), canvas.takePage());
        const int page = file.reserve();
        file.object(page,
                    "<< /Type /Page /Parent " + QByteArray::number(pageTree) + " 0 R /Resources " + QByteArray::number(resources)
                        + " 0 R /Contents " + QByteArray::number(content) + " 0 R >>");
        kids += QByteArray::number(page) + " 0 R ";
        if (!file.ok())
            break;
        if (!goOn(progress, i + 1, pageCount()))
            return false;
    }
    file.object(resources,
                "<< /ProcSet [/PDF /Text /ImageC] /Font << " + fonts.write(file) + ">> /XObject << " + canvas.imageResources()
                    + ">> >>");
    const QByteArray mediaBox = "[0 0 " + QByteArray::number(paper.width()) + ' ' + QByteArray::number(paper.height());
    file.object(pageTree,
                "<< /Type /Pages /MediaBox " + mediaBox + "] /Count " + QByteArray::number(pageCount()) + " /Kids [" + kids
                    + "] >>");
    file.object(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pageTree) + " 0 R >>");
    const int info = file.reserve();
    QByteArray about = "<< /Creator (QM305) /Producer (QM305)";
    if (!m_layout.paragraphs.isEmpty())
        about += " /Title " + PdfFile::textString(m_layout.paragraphs.first().text);
    file.object(info, about + " >>");
    if (!file.finish(catalog, info)) {
        error = QStringLiteral("PDF 檔無法完成: ") + device.errorString();
        return false;
    }
    return true;
}
