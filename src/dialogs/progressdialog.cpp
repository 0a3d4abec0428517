#include "dialogs/progressdialog.h"

#include "frame/errlog.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <climits>

namespace {

// How often the count moves and the screen is painted again: more often would cost the task.
constexpr qint64 kRefreshMs = 50;

}  // namespace

ProgressDialog::ProgressDialog(const QString& text, int delayMs)
    : m_text(text)
    , m_dialog(QApplication::activeWindow())
    , m_delayMs(delayMs)
{
    m_sinceMade.start();
    m_dialog.setObjectName(QStringLiteral("progressDialog"));
    m_dialog.setWindowTitle(kAppTitle);
    m_dialog.setCancelButtonText(QStringLiteral("取消"));
    // Modal once shown, so that the window behind takes no input while the task runs.
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.setMinimumDuration(delayMs);
    m_dialog.setAutoReset(false);
    m_dialog.setAutoClose(false);
}

bool ProgressDialog::step(qint64 done, qint64 total)
{
    if (m_sinceShown.isValid() && m_sinceShown.elapsed() < kRefreshMs && done < total)
        return !m_dialog.wasCanceled();
    m_sinceShown.start();
    m_dialog.setLabelText(m_text.arg(done).arg(total));
    m_dialog.setMaximum(int(qMin<qint64>(total, INT_MAX)));
    // Shows the window once the delay has passed; from then on the modal window lets the events
    // run itself. Before, only painting and timers run: a click meant for the window behind waits.
    m_dialog.setValue(int(qMin<qint64>(done, INT_MAX)));
    if (!m_dialog.isVisible())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !m_dialog.wasCanceled();
}

bool ProgressDialog::wait(const QString& label, int ms)
{
    m_dialog.setLabelText(label);
    m_dialog.setRange(0, 0);
    if (!m_dialog.isVisible() && !m_dialog.wasCanceled() && m_sinceMade.elapsed() >= m_delayMs)
        m_dialog.show();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QObject::connect(&m_dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    // Until the window shows, a click meant for the window behind waits, as it does during the steps.
    loop.exec(m_dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_dialog.wasCanceled();
}
