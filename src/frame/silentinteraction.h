#pragma once
#include "frame/interaction.h"

// The interaction of a run without a screen (a command-line tool, a service, a test that scripts
// nothing): shows nothing, chooses nothing, and declines every question that has no default
// answer. A context starts with it, so code that asks never checks for a screen first.
class SilentInteraction : public Interaction {
public:
    bool canAsk() const override { return false; }
    void beep() override {}
    BoxAnswer box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons,
                  std::optional<BoxAnswer> defaultButton) override;
    bool sure(const SureRequest&) override { return false; }
    std::optional<int> pick(const PickRequest&) override { return std::nullopt; }
    std::optional<QDate> pickDate(const QDate&) override { return std::nullopt; }
    std::optional<QString> numKey(const QString&, bool) override { return std::nullopt; }
    std::optional<SignInAnswer> signIn(const QString&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString&, const QString&) override { return std::nullopt; }
    // No one watches: every step goes on.
    std::unique_ptr<ProgressWindow> progress(const QString&) override;
    void processEvents() override {}
    void restoreCursor() override {}
};

// The silent interaction every context starts with.
Interaction& silentInteraction();
