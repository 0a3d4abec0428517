#pragma once
#include "frame/interaction.h"
#include "reports/exportprogress.h"

#include <QElapsedTimer>
#include <QProgressDialog>

// The progress window of a long export: a modal QProgressDialog over the window in front that
// shows itself only when the task has run half a second and is not about to end, and keeps the
// screen painted while the task runs on the user-interface thread.
class ProgressDialog : public ProgressWindow {
public:
    explicit ProgressDialog(const QString& text);
    bool step(qint64 done, qint64 total) override;

private:
    QString m_text;
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceShown;  // since the window last showed a count
};

// A long task's progress, told to the window that shows it.
inline ExportProgress shownOn(ProgressWindow& window)
{
    return [&window](qint64 done, qint64 total) { return window.step(done, total); };
}
