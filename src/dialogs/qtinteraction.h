#pragma once
#include "app/interaction.h"

class QWidget;

// The program's dialogs behind the Interaction interface.
class QtInteraction : public Interaction {
public:
    void beep() override;
    BoxAnswer box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons) override;
    bool sure(const SureRequest& request) override;
    std::optional<int> pick(const PickRequest& request) override;
    std::optional<QDate> pickDate(const QDate& start) override;
    void processEvents() override;
    void restoreCursor() override;
};
