#pragma once
#include "frame/statuspanel.h"

#include <QLabel>

// A window's status line: a sunken label whose background floods with the highlight
// colour from the left by the flood percentage, so a notice can flash.
class ElaPanel : public QLabel, public StatusPanel {
    Q_OBJECT
public:
    explicit ElaPanel(QWidget* parent = nullptr);

    void setCaption(const QString& text) override;
    QString caption() const override;
    void setFloodPercent(int percent) override;
    int floodPercent() const { return m_flood; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_flood = 0;
};
