#pragma once
#include "frame/silentinteraction.h"

#include <QStringList>

// The dialogs of the shared record operations, for a service without a screen: a failure those
// operations would show in a box is kept for the request's log line instead, and every question
// is answered with its default.
class FailureNotes : public SilentInteraction {
public:
    // The texts kept since the last call, on one line.
    QString take();

    BoxAnswer box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons,
                  std::optional<BoxAnswer> defaultButton) override;
    bool sure(const SureRequest& request) override;

private:
    QStringList m_notes;
};
