#pragma once
#include "frame/interaction.h"

#include <QStringList>

// The dialogs of the shared record operations, for a service without a screen: a failure those
// operations would show in a box is kept for the request's log line instead, and every question
// is answered with its default.
class FailureNotes : public Interaction {
public:
    // The texts kept since the last call, on one line.
    QString take();

    void beep() override {}
    BoxAnswer box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons,
                  std::optional<BoxAnswer> defaultButton) override;
    bool sure(const SureRequest& request) override;
    std::optional<int> pick(const PickRequest&) override { return std::nullopt; }
    std::optional<QDate> pickDate(const QDate&) override { return std::nullopt; }
    std::optional<QString> numKey(const QString&, bool) override { return std::nullopt; }
    std::optional<SignInAnswer> signIn(const QString&) override { return std::nullopt; }
    void showReport(ReportDocument&) override {}
    std::optional<QString> saveFileName(const QString&, const QString&) override { return std::nullopt; }
    bool print(const ReportDocument&, int, int, bool, QString& error) override;
    // No one watches a service's progress: every step goes on.
    std::unique_ptr<ProgressWindow> progress(const QString&) override;
    void processEvents() override {}
    void restoreCursor() override {}

private:
    QStringList m_notes;
};
