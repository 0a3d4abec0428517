#pragma once
#include "frame/interaction.h"

#include <memory>

class frmCode;
class frmCombo;
class frmFgDate;
class frmNumKey;
class frmSure;

// The program's dialogs behind the Interaction interface. Each dialog is created at its
// first use and afterwards only hidden and shown, so its state carries over between calls.
// Creating it makes Enter press the focused push button in every window (installButtonKeys).
class QtInteraction : public Interaction {
public:
    QtInteraction();
    ~QtInteraction() override;

    void beep() override;
    BoxAnswer box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons,
                  std::optional<BoxAnswer> defaultButton) override;
    bool sure(const SureRequest& request) override;
    std::optional<int> pick(const PickRequest& request) override;
    std::optional<QDate> pickDate(const QDate& start) override;
    std::optional<QString> numKey(const QString& start, bool showNeg) override;
    void processEvents() override;
    void restoreCursor() override;

private:
    std::unique_ptr<frmSure> m_sure;
    std::unique_ptr<frmCode> m_code;
    std::unique_ptr<frmCombo> m_combo;
    std::unique_ptr<frmFgDate> m_date;
    std::unique_ptr<frmNumKey> m_numKey;
};
