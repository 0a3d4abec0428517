#pragma once
#include "frame/interaction.h"
#include "reports/exportprogress.h"

#include <QElapsedTimer>
#include <QProgressDialog>

// The progress window of a long export: a modal QProgressDialog over the window in front that
// shows itself only when the task has run half a second (kDelayMs) and is not about to end, and keeps the
// screen painted while the task runs on the user-interface thread.
class ProgressDialog : public ProgressWindow {
public:
    static constexpr int kDelayMs = 500;

    // `delayMs`: how long the task runs before the window shows.
    explicit ProgressDialog(const QString& text, int delayMs = kDelayMs);
    bool step(qint64 done, qint64 total) override;
    // Shows `label` over a bar without a count for `ms` of a wait whose end nobody can tell, the
    // screen alive meanwhile; false once the user cancelled.
    bool wait(const QString& label, int ms);

private:
    QString m_text;
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceShown;  // since the window last showed a count
    QElapsedTimer m_sinceMade;
    int m_delayMs;
};

// A long task's progress, told to the window that shows it.
inline ExportProgress shownOn(ProgressWindow& window)
{
    return [&window](qint64 done, qint64 total) { return window.step(done, total); };
}
