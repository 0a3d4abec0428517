#include "dialogs/reportprint.h"
#include "dialogs/cupsqueue.h"
#include "dialogs/progressdialog.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "frame/privilege.h"
#include "reports/reportdocument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <memory>

namespace {

const QString kPrintProgress = QStringLiteral("正在列印第 %1 / %2 頁");

// How often the print system is asked whether a job it holds is through.
constexpr int kPollMs = 250;

void tell(Interaction& ui, BoxIcon icon, const QString& text)
{
    ui.box(icon, kAppTitle, text);
}

bool printIntoFile(Interaction& ui, const ReportDocument& report, const PdfPages& pages, const QString& target,
                   const PrintWaits& waits, QString& error)
{
    {
        auto progress = std::make_unique<ProgressDialog>(kPrintProgress, waits.progressDelayMs);
        // The clerk's own file, written with the clerk's group, aside until it is whole.
        const privilege::AsUser user;
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly)) {
            error = QStringLiteral("無法寫入檔案 %1（%2）").arg(target, file.errorString());
            return false;
        }
        if (report.writePdf(file, error, shownOn(*progress), pages)) {
            if (file.commit())
                return true;
            error = file.errorString().isEmpty() ? QStringLiteral("檔案未能完成") : file.errorString();
        }
        if (!error.isEmpty()) {
            error = QStringLiteral("無法寫入檔案 %1（%2）").arg(target, error);
            return false;
        }
    }
    tell(ui, BoxIcon::Information, QStringLiteral("列印已取消，沒有寫出檔案 %1。").arg(target));
    return false;
}

bool printOnPrinter(Interaction& ui, const ReportDocument& report, const QPrinter& printer, const PdfPages& pages,
                    const PrintWaits& waits, QString& error)
{
    const QString name = printer.printerName();
    if (name.isEmpty()) {
        error = QStringLiteral("沒有可用的印表機");
        return false;
    }
    // Asked before the job is made: a printer that is not there should not cost the clerk the wait.
    error = cupsqueue::refusal(name);
    if (!error.isEmpty())
        return false;
    auto progress = std::make_unique<ProgressDialog>(kPrintProgress, waits.progressDelayMs);
    QString jobId;
    {
        QTemporaryFile pdf(QDir::temp().filePath(QStringLiteral("qm305-print-XXXXXX.pdf")));
        if (!pdf.open()) {
            error = QStringLiteral("無法建立列印暫存檔（%1）").arg(pdf.errorString());
            return false;
        }
        if (!report.writePdf(pdf, error, shownOn(*progress), pages)) {
            if (!error.isEmpty())
                return false;
            progress.reset();
            tell(ui, BoxIcon::Information, QStringLiteral("列印已取消，沒有送出任何頁面到印表機 %1。").arg(name));
            return false;
        }
        if (!pdf.flush()) {
            error = QStringLiteral("無法寫入列印暫存檔（%1）").arg(pdf.errorString());
            return false;
        }
        const QString title = report.title().isEmpty() ? kAppTitle : report.title();
        jobId = cupsqueue::submit(pdf.fileName(), CupsJob::of(printer, title), error);
        if (jobId.isEmpty())
            return false;
    }
    // The print system holds its own copy now. Until the job is through, 取消 still withdraws it.
    const QString label = QStringLiteral("列印工作 %1 已送交印表機 %2，等候印出…").arg(jobId, name);
    QElapsedTimer watched;
    watched.start();
    for (;;) {
        QString unknown;
        const std::optional<bool> waiting = cupsqueue::queued(name, jobId, unknown);
        if (!waiting) {
            progress.reset();
            tell(ui, BoxIcon::Warning,
                 QStringLiteral("列印工作 %1 已送交印表機 %2，但無法得知是否印出：%3").arg(jobId, name, unknown));
            return true;
        }
        if (!*waiting)
            return true;
        // Watched no longer, the job stays with the print system: nobody asked to withdraw it.
        if (watched.elapsed() >= waits.jobWatchMs) {
            progress.reset();
            tell(ui, BoxIcon::Information,
                 QStringLiteral("列印工作 %1 仍在印表機 %2 的佇列中，將由印表機稍後印出。").arg(jobId, name));
            return true;
        }
        if (!progress->wait(label, kPollMs))
            break;
    }
    progress.reset();
    if (!cupsqueue::withdraw(jobId, error)) {
        // Between the last look and the clerk's 取消 the job may have gone through: it printed.
        QString unknown;
        if (cupsqueue::queued(name, jobId, unknown) != std::optional<bool>(false))
            return false;
        error.clear();
        tell(ui, BoxIcon::Information, QStringLiteral("列印工作 %1 已在印表機 %2 印出，來不及撤回。").arg(jobId, name));
        return true;
    }
    tell(ui, BoxIcon::Information, QStringLiteral("列印已取消，列印工作 %1 已從印表機 %2 撤回，不會印出。").arg(jobId, name));
    return false;
}

}  // namespace

bool printReport(Interaction& ui, const ReportDocument& report, const QPrinter& printer, const PdfPages& pages,
                 const PrintWaits& waits, QString& error)
{
    if (!printer.outputFileName().isEmpty())
        return printIntoFile(ui, report, pages, printer.outputFileName(), waits, error);
    return printOnPrinter(ui, report, printer, pages, waits, error);
}
