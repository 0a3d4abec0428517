#pragma once
#include <QString>

// The flashing status line of a window (elaMsg).
class StatusPanel {
public:
    virtual ~StatusPanel() = default;
    virtual void setCaption(const QString& text) = 0;
    virtual QString caption() const = 0;
    // 0..100; 100 lights the whole panel up.
    virtual void setFloodPercent(int percent) = 0;
};
