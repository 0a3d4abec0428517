#pragma once
#include <QDialog>
#include <optional>

class AppContext;
class ReportDocument;
class ReportPageView;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

// The report preview window: shows a finished report page by page, prints the whole report or
// the page on view, and saves the report's export table as CSV or spreadsheet, or its pages as
// PDF. The window is created once and only hidden when left; the report belongs to the caller
// and is on view only while ShowReport runs.
//
//   frmPrint preview(ctx);
//   preview.ShowReport(*report.document);   // modal; returns when the user leaves it, true when printed
class frmPrint : public QDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("報表預覽畫面");

    explicit frmPrint(AppContext& ctx, QWidget* parent = nullptr);
    ~frmPrint() override;

    // Prepares the window for a new report: page 1 on view, the fitted view. The CSV and
    // spreadsheet buttons show only for a report that carries an export table, of
    // `exportColumns` columns.
    void ResetPage(std::optional<int> exportColumns = std::nullopt);
    // Puts `report` on view (nullptr: none) and resets the window for it.
    void setReport(ReportDocument* report);
    // Shows `report` modally, maximised; returns when the user leaves the window, true when any
    // of it was printed meanwhile.
    bool ShowReport(ReportDocument& report);

    int pageOnView() const { return m_page; }
    int pageCount() const;
    bool fittedView() const { return m_fitted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStrip();
    QPushButton* addButton(const char* name, const QString& caption);
    void showPage(int page);
    void setFittedView(bool fitted);

    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdPrint_Click();
    void cmdPrintPage_Click();
    void cmdSetupPrinter_Click();
    void cmdSaveDoc_Click();
    void cmdSaveXLS_Click();
    void cmdSavePdf_Click();
    std::optional<QString> chooseTarget(const QString& filter) const;

    AppContext& m_ctx;
    ReportDocument* m_report = nullptr;
    int m_page = 1;
    bool m_printed = false;  // something of the report on view went to the printer
    bool m_fitted = true;

    QFrame* vsFrame = nullptr;
    QPushButton* cmdSetupPrinter = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QLabel* lblPage = nullptr;
    QPushButton* cmdSaveXLS = nullptr;
    QPushButton* cmdSaveDoc = nullptr;
    QPushButton* cmdSavePdf = nullptr;
    QPushButton* cmdPrintPage = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExit = nullptr;
    QScrollArea* m_scroll = nullptr;
    ReportPageView* vsp = nullptr;
};
