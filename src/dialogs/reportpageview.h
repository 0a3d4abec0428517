#pragma once
#include <QImage>
#include <QWidget>

class ReportDocument;

// One page of a report on screen, on a grey desk: fitted into the widget, or at a fixed zoom of
// the paper's real size (the widget then asks for that much room, for a scroll area to scroll).
// Only the page on view is drawn into an image, again whenever the page or the size changes.
class ReportPageView : public QWidget {
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    void setReport(const ReportDocument* report);
    // Page index from 0.
    void setPage(int index);
    // 0: fitted view; otherwise the zoom, 1.0 being the paper's real size.
    void setZoom(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF pageTwips() const;
    // Screen pixels per twip for the page to appear at this widget size.
    double pixelsPerTwip() const;
    void updateRoom();

    const ReportDocument* m_report = nullptr;
    int m_index = 0;
    double m_zoom = 0;
    QImage m_image;  // the page on view as last drawn
    int m_imageIndex = -1;
};
