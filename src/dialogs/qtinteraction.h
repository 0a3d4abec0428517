#pragma once
#include "dialogs/progressdialog.h"
#include "frame/interaction.h"
#include "dialogs/reportwindows.h"

#include <memory>

class AppContext;
class QPrinter;
class frmCode;
class frmCombo;
class frmFgDate;
class frmNumKey;
class frmPrint;
class frmSure;
class SignInDialog;

// The file dialog's filter for a filter text that pairs a description with its patterns, each
// followed by "|" ("csv檔案(*.csv)|*.csv|所有檔案|*.*|" gives "csv檔案(*.csv);;所有檔案 (*.*)": a
// description that already ends with its patterns in brackets shows them only once).
QString fileDialogFilter(const QString& pairs);

// The folder the save dialogs open in: the user's documents, or the home folder without one.
QString saveDialogFolder();

// The program's dialogs behind the Interaction interface. Each dialog is created at its
// first use and afterwards only hidden and shown, so its state carries over between calls.
// Creating it makes Enter press the focused push button in every window (installButtonKeys).
// The report preview reports its failures through the program's context, which it needs.
class QtInteraction : public Interaction, public ReportWindows {
public:
    explicit QtInteraction(AppContext* ctx = nullptr);
    ~QtInteraction() override;

    void beep() override;
    BoxAnswer box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons,
                  std::optional<BoxAnswer> defaultButton) override;
    bool sure(const SureRequest& request) override;
    std::optional<int> pick(const PickRequest& request) override;
    std::optional<QDate> pickDate(const QDate& start) override;
    std::optional<QString> numKey(const QString& start, bool showNeg) override;
    std::optional<SignInAnswer> signIn(const QString& problem) override;
    bool showReport(ReportDocument& report) override;
    std::optional<QString> saveFileName(const QString& suggested, const QString& filter) override;
    bool print(const ReportDocument& report, int firstPage, int lastPage, bool askPrinter, QString& error) override;
    std::unique_ptr<ProgressWindow> progress(const QString& text) override;
    void processEvents() override;
    void restoreCursor() override;

    // The printer every print goes to, created at first use with A4 paper. The clerk's choices in
    // the printer dialog (printer, paper, a file to print into) stay for the rest of the run.
    QPrinter& printer();
    // How long a task runs before its progress window shows (ProgressDialog::kDelayMs); a test makes it show at once.
    void setProgressDelay(int ms) { m_progressDelayMs = ms; }
    // How long a print watches its job at the print system, 取消 withdrawing it meanwhile (kJobWatchMs).
    void setJobWatch(int ms) { m_jobWatchMs = ms; }
    // A job is mostly through in seconds; a printer that is off or out of paper should not hold the clerk longer.
    static constexpr int kJobWatchMs = 120000;

private:
    AppContext* m_ctx;
    int m_progressDelayMs = ProgressDialog::kDelayMs;
    int m_jobWatchMs = kJobWatchMs;
    std::unique_ptr<frmSure> m_sure;
    std::unique_ptr<frmCode> m_code;
    std::unique_ptr<frmCombo> m_combo;
    std::unique_ptr<frmFgDate> m_date;
    std::unique_ptr<frmNumKey> m_numKey;
    std::unique_ptr<frmPrint> m_preview;
    std::unique_ptr<SignInDialog> m_signIn;
    std::unique_ptr<QPrinter> m_printer;
};
