/*
 * Draws one page of a report for the preview window. The report, page index and zoom are set from
 * outside; setReport and setZoom recompute the widget's minimum size through updateRoom, and every
 * setter schedules a repaint. paintEvent works out pixels per twip, renders the page into an image
 * whose resolution matches that scale, and reuses that image until the page or its pixel size
 * changes.
 */
#include "dialogs/reportpageview.h"
#include "reports/reportdocument.h"

#include <QPageLayout>
#include <QPainter>
#include <QtMath>
#include <QPaintEvent>

namespace {

constexpr double kTwipsPerPoint = 20.0;
constexpr double kTwipsPerInch = 1440.0;
constexpr double kInchesPerMetre = 1.0 / 0.0254;
constexpr int kDesk = 12;  // grey border around the page, in pixels

}  // namespace

ReportPageView::ReportPageView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
}

// Forgetting the drawn page index matters: a new report with pages of the same size would
// otherwise be shown from the old report's image.
void ReportPageView::setReport(const ReportDocument* report)
{
    m_report = report;
    m_index = 0;
    m_image = QImage();
    m_imageIndex = -1;
    updateRoom();
    update();
}

void ReportPageView::setPage(int index)
{
    m_index = index;
    update();
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = zoom;
    updateRoom();
    update();
}

QSizeF ReportPageView::pageTwips() const
{
    if (!m_report)
        return {};
    // Points times 20 give twips; an A4 page of about 595 x 842 points is about 11906 x 16838
    // twips.
    return m_report->pageLayout().fullRect(QPageLayout::Point).size() * kTwipsPerPoint;
}

double ReportPageView::pixelsPerTwip() const
{
    const QSizeF page = pageTwips();
    if (page.isEmpty())
        return 0;
    // At zoom 1 on a 96 dpi screen this is 96 / 1440, about 0.067 pixels per twip, so an A4 page
    // is about 794 pixels wide.
    if (m_zoom > 0)
        return m_zoom * logicalDpiX() / kTwipsPerInch;
    // The fitted view takes the smaller of the two ratios so the whole page fits inside the desk
    // border; a widget smaller than the border would give a negative scale, clamped to 0.
    const double across = (width() - 2 * kDesk) / page.width();
    const double down = (height() - 2 * kDesk) / page.height();
    return qMax(0.0, qMin(across, down));
}

void ReportPageView::updateRoom()
{
    // A fitted page needs no minimum size, so a scroll area around it never scrolls.
    if (m_zoom <= 0 || pageTwips().isEmpty()) {
        setMinimumSize(0, 0);
        return;
    }
    const QSizeF page = pageTwips() * (m_zoom * logicalDpiX() / kTwipsPerInch);
    setMinimumSize(qCeil(page.width()) + 2 * kDesk, qCeil(page.height()) + 2 * kDesk);
}

void ReportPageView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // An index outside the report leaves only the grey desk.
    if (!m_report || m_index < 0 || m_index >= m_report->pageCount())
        return;
    const double scale = pixelsPerTwip();
    const QSize size = (pageTwips() * scale).toSize();
    if (size.isEmpty())
        return;
    // The report scales its twips by the resolution of the device it paints on: an image whose
    // resolution is this scale receives the page at exactly the image's size.
    if (m_imageIndex != m_index || m_image.size() != size) {
        m_image = QImage(size, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        // The scale in pixels per twip times 1440 gives dots per inch; at about 0.067 that is 96
        // dpi, about 3780 dots per metre.
        const int dotsPerMetre = qRound(scale * kTwipsPerInch * kInchesPerMetre);
        m_image.setDotsPerMeterX(dotsPerMetre);
        m_image.setDotsPerMeterY(dotsPerMetre);
        QPainter painter(&m_image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        m_report->paintPage(painter, m_index);
        m_imageIndex = m_index;
    }
    QPainter painter(this);
    // Centred across; down, centred but never closer than the desk border to the top, so a zoomed
    // page taller than the widget starts below the border.
    const QPoint at((width() - size.width()) / 2, qMax(kDesk, (height() - size.height()) / 2));
    // The shadow is the page's rectangle moved 4 pixels right and down, drawn before the page
    // covers most of it.
    painter.fillRect(QRect(at + QPoint(4, 4), size), palette().shadow());
    painter.drawImage(at, m_image);
}
