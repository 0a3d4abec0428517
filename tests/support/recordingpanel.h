#pragma once
#include "frame/statuspanel.h"

#include <QList>
#include <QStringList>

// A status line that remembers every caption and flood level it was given.
class RecordingPanel : public StatusPanel {
public:
    QStringList captions;
    QList<int> floods;
    void setCaption(const QString& text) override { captions << text; }
    QString caption() const override { return captions.isEmpty() ? QString() : captions.last(); }
    void setFloodPercent(int percent) override { floods << percent; }
};
