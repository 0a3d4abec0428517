#pragma once
#include "frame/statuspanel.h"

#include <QStringList>

// A status line that remembers every caption it was given.
class RecordingPanel : public StatusPanel {
public:
    QStringList captions;
    void setCaption(const QString& text) override { captions << text; }
    QString caption() const override { return captions.isEmpty() ? QString() : captions.last(); }
    void setFloodPercent(int) override {}
};
