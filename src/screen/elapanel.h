#pragma once
#include "frame/statuspanel.h"

#include <QLabel>

// A window's status line: a sunken label whose background floods with the highlight
// colour from the left by the flood percentage, so a notice can flash. A text longer than the
// line is shown cut with "…" and whole as the tooltip; it never widens the window.
class ElaPanel : public QLabel, public StatusPanel {
    Q_OBJECT
public:
    explicit ElaPanel(QWidget* parent = nullptr);

    void setCaption(const QString& text) override;
    QString caption() const override;
    void setFloodPercent(int percent) override;
    int floodPercent() const { return m_flood; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The text as it fits the line; the tooltip holds the whole of a text cut short.
    QString fitted() const;
    void updateToolTip();

    int m_flood = 0;
};
