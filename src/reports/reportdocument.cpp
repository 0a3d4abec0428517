#include "reports/reportdocument.h"
#include "reports/pagepainter.h"
#include "reports/reportpage.h"

#include <QIODevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>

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
    paintComposedPage(painter, m_layout, m_stamp, pageIndex);
    painter.restore();
}

bool ReportDocument::writePdf(QIODevice& device, QString& error, const ExportProgress& progress) const
{
    if (pageCount() == 0) {
        error = QStringLiteral("報表沒有任何頁面");
        return false;
    }
    if (!device.isWritable()) {
        error = QStringLiteral("PDF 檔無法寫入: ") + device.errorString();
        return false;
    }
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("QM305"));
    if (!m_layout.paragraphs.isEmpty())
        writer.setTitle(m_layout.paragraphs.first().text);
    // The pages are painted from the paper's corner, so the PDF page has no margins of its own.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), qtOrientation(m_layout.orientation), QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("PDF 檔無法開始寫入");
        return false;
    }
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0 && !writer.newPage()) {
            error = QStringLiteral("PDF 檔無法加頁");
            painter.end();
            return false;
        }
        paintPage(painter, i);
        if (!goOn(progress, i + 1, pageCount())) {
            painter.end();
            return false;
        }
    }
    if (!painter.end()) {
        error = QStringLiteral("PDF 檔無法完成: ") + device.errorString();
        return false;
    }
    return true;
}
