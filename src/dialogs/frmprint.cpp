/*
 * Builds the report preview window and drives it for one report at a time. ShowReport attaches the
 * caller's document through setReport, runs the dialog modally, and detaches it on return.
 * showPage keeps m_page clamped to the report's page range and mirrors it in the page view and
 * label. setFittedView switches the view between fitted and a fixed zoom. The print handlers pass
 * page ranges to the context's ReportWindows and collect m_printed for ShowReport's result. The
 * save handlers pick a target through the interaction layer, then write under privilege::AsUser
 * with a progress window.
 */
#include "dialogs/frmprint.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "frame/privilege.h"
#include "dialogs/programfonts.h"
#include "dialogs/progressdialog.h"
#include "dialogs/reportpageview.h"
#include "dialogs/reportwindows.h"
#include "dialogs/waitcursor.h"
#include "reports/csvwriter.h"
#include "reports/reportdocument.h"
#include "reports/xlsworkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Zoom used when the view is not fitted; the fitted view passes 0 to ReportPageView::setZoom
// instead.
constexpr double kFixedZoom = 0.8;

// Save-dialog filters as 'description|pattern|' pairs, each offering the format's extension and
// all files.
const QString kCsvFilter = QStringLiteral("csv檔案(*.csv)|*.csv|所有檔案|*.*|");
const QString kXlsFilter = QStringLiteral("xls檔案(*.xls)|*.xls|所有檔案|*.*|");
const QString kPdfFilter = QStringLiteral("pdf檔案(*.pdf)|*.pdf|所有檔案|*.*|");
// Progress captions with %1 / %2 placeholders, handed unformatted to m_ctx.ui->progress: rows for
// CSV and spreadsheet, pages for PDF.
const QString kRowsProgress = QStringLiteral("正在輸出第 %1 / %2 列");
const QString kPagesProgress = QStringLiteral("正在輸出第 %1 / %2 頁");

}  // namespace

frmPrint::frmPrint(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(kCaption);
    buildStrip();

    // The view has no parent until setWidget reparents it to the scroll area; setWidgetResizable
    // lets the area size it to the viewport.
    vsp = new ReportPageView;
    vsp->setObjectName(QStringLiteral("vsp"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("vspScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(vsp);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(vsFrame);
    layout->addWidget(m_scroll, 1);

    // The page keys turn pages wherever the focus is, before the scroll area could take them.
    const auto key = [this](QKeySequence sequence, void (frmPrint::*action)()) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(Qt::Key_PageUp, &frmPrint::cmdPrevious_Click);
    key(Qt::Key_PageDown, &frmPrint::cmdNext_Click);
    key(Qt::Key_Home, &frmPrint::cmdFirst_Click);
    key(Qt::Key_End, &frmPrint::cmdLast_Click);

    // With no report yet, pageCount is 0, the label is empty and the CSV and spreadsheet buttons
    // start hidden.
    ResetPage();
}

frmPrint::~frmPrint() = default;

QPushButton* frmPrint::addButton(const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, vsFrame);
    button->setObjectName(QLatin1String(name));
    button->setFont(programFont(kMingFamily, 11));
    // Strip buttons never become the default button, so Enter does not press whichever one last
    // had the focus.
    button->setAutoDefault(false);
    button->setMinimumHeight(32);
    return button;
}

void frmPrint::buildStrip()
{
    vsFrame = new QFrame(this);
    vsFrame->setObjectName(QStringLiteral("vsFrame"));
    vsFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    vsFrame->setToolTip(QStringLiteral("按此切換全頁 / 80% 顯示"));
    // The filter on the strip itself catches clicks on its empty area; eventFilter turns them into
    // a view toggle.
    vsFrame->installEventFilter(this);

    cmdSetupPrinter = addButton("cmdSetupPrinter", QStringLiteral("指定印表機"));
    const auto arrow = [this](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        QPushButton* b = addButton(name, QString());
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(22, 22));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        return b;
    };
    cmdFirst = arrow("cmdFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("第一頁"));
    cmdPrevious = arrow("cmdPrevious", QStyle::SP_ArrowLeft, QStringLiteral("上一頁"));
    cmdNext = arrow("cmdNext", QStyle::SP_ArrowRight, QStringLiteral("下一頁"));
    cmdLast = arrow("cmdLast", QStyle::SP_MediaSkipForward, QStringLiteral("最後一頁"));
    lblPage = new QLabel(vsFrame);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setFont(programFont(kMingFamily, 11));
    lblPage->setMinimumWidth(110);
    lblPage->setAlignment(Qt::AlignCenter);
    cmdSaveXLS = addButton("cmdSaveXLS", QStringLiteral("存檔XLS"));
    cmdSaveDoc = addButton("cmdSaveDoc", QStringLiteral("存檔CSV"));
    cmdSavePdf = addButton("cmdSavePdf", QStringLiteral("存檔PDF"));
    cmdPrintPage = addButton("cmdPrintPage", QStringLiteral("列印本頁"));
    cmdPrint = addButton("cmdPrint", QStringLiteral("&P 列印"));
    cmdExit = addButton("cmdExit", QStringLiteral("離開"));
    cmdExit->setToolTip(QStringLiteral("Esc"));

    auto* row = new QHBoxLayout(vsFrame);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    row->addWidget(cmdSetupPrinter);
    for (QWidget* w : {static_cast<QWidget*>(cmdFirst), static_cast<QWidget*>(cmdPrevious), static_cast<QWidget*>(lblPage),
                       static_cast<QWidget*>(cmdNext), static_cast<QWidget*>(cmdLast)})
        row->addWidget(w);
    row->addSpacing(12);
    for (QPushButton* b : {cmdSaveXLS, cmdSaveDoc, cmdSavePdf, cmdPrintPage, cmdPrint, cmdExit})
        row->addWidget(b);
    // The room right of the buttons belongs to the strip itself, where a click toggles the view.
    row->addStretch(1);

    connect(cmdSetupPrinter, &QPushButton::clicked, this, &frmPrint::cmdSetupPrinter_Click);
    connect(cmdFirst, &QPushButton::clicked, this, &frmPrint::cmdFirst_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmPrint::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmPrint::cmdNext_Click);
    connect(cmdLast, &QPushButton::clicked, this, &frmPrint::cmdLast_Click);
    connect(cmdSaveXLS, &QPushButton::clicked, this, &frmPrint::cmdSaveXLS_Click);
    connect(cmdSaveDoc, &QPushButton::clicked, this, &frmPrint::cmdSaveDoc_Click);
    connect(cmdSavePdf, &QPushButton::clicked, this, &frmPrint::cmdSavePdf_Click);
    connect(cmdPrintPage, &QPushButton::clicked, this, &frmPrint::cmdPrintPage_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrint::cmdPrint_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPrint::reject);
}

void frmPrint::ResetPage(std::optional<int> exportColumns)
{
    // Only whether a count is given decides these two buttons; the PDF and print buttons keep
    // their visibility.
    const bool exports = exportColumns.has_value();
    cmdSaveDoc->setVisible(exports);
    cmdSaveXLS->setVisible(exports);
    // Each new report starts fitted and on page 1, whatever the previous one was left at.
    setFittedView(true);
    showPage(1);
}

void frmPrint::setReport(ReportDocument* report)
{
    m_report = report;
    vsp->setReport(report);
    // A report whose export table has no columns is treated like a null report, so its CSV and
    // spreadsheet buttons are hidden.
    const int columns = report ? report->exportTable().columnCount() : 0;
    ResetPage(columns > 0 ? std::optional<int>(columns) : std::nullopt);
}

bool frmPrint::ShowReport(ReportDocument& report)
{
    setReport(&report);
    // Reset per run, so ShowReport's result covers only prints made while this report was on view.
    m_printed = false;
    // Maximised: a window manager obeys the state, a bare display needs the geometry as well.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    cmdPrint->setFocus();
    exec();
    // Detaching after exec leaves no pointer to the caller's report. Through ResetPage it also
    // empties the page label.
    setReport(nullptr);
    return m_printed;
}

int frmPrint::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

void frmPrint::showPage(int page)
{
    // Clamped to 1..pageCount: with 5 pages, 7 gives 5 and 0 gives 1. With no pages the upper
    // bound 0 loses to qMax, so m_page is 1 and the view gets index 0.
    m_page = qMax(1, qMin(page, pageCount()));
    vsp->setPage(m_page - 1);
    lblPage->setText(pageCount() > 0 ? QStringLiteral("%1 / %2").arg(m_page).arg(pageCount()) : QString());
}

void frmPrint::setFittedView(bool fitted)
{
    m_fitted = fitted;
    vsp->setZoom(fitted ? 0 : kFixedZoom);
}

bool frmPrint::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left press delivered to the strip itself toggles the view; returning true keeps the
    // strip from handling that press as well.
    if (watched == vsFrame && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        setFittedView(!m_fitted);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPrint::cmdFirst_Click()
{
    showPage(1);
}

void frmPrint::cmdPrevious_Click()
{
    // The guards leave m_page unchanged at either end, although showPage would clamp anyway.
    if (m_page > 1)
        showPage(m_page - 1);
}

void frmPrint::cmdNext_Click()
{
    if (m_page < pageCount())
        showPage(m_page + 1);
}

void frmPrint::cmdLast_Click()
{
    // With no pages this calls showPage(0), which clamps back to page 1.
    showPage(pageCount());
}

void frmPrint::cmdPrint_Click()
{
    ReportWindows* windows = reportWindows(m_ctx);
    // Without pages, or without a ReportWindows from the context, the click is ignored without a
    // message.
    if (pageCount() == 0 || !windows)
        return;
    // Off while the pages go out, so that a second click cannot start a second print.
    cmdPrint->setEnabled(false);
    QString error;
    bool printed = false;
    {
        const WaitCursor busy;
        // Whole report, pages 1 to pageCount. The WaitCursor lives only inside this block, so it
        // is gone before any error box.
        printed = windows->print(*m_report, 1, pageCount(), false, error);
    }
    cmdPrint->setEnabled(true);
    // m_printed only ever turns on, so any successful print during the run makes ShowReport return
    // true.
    m_printed = m_printed || printed;
    // A failure that left the error text empty is not reported.
    if (!printed && !error.isEmpty())
        WriteErrBox(m_ctx, QStringLiteral("cmdPrint_Click"), Failure::of(failurecode::kProgram, error));
}

void frmPrint::cmdPrintPage_Click()
{
    ReportWindows* windows = reportWindows(m_ctx);
    if (pageCount() == 0 || !windows)
        return;
    QString error;
    // Prints only the page on view, from m_page to m_page.
    const bool printed = windows->print(*m_report, m_page, m_page, false, error);
    m_printed = m_printed || printed;
    if (!printed && !error.isEmpty())
        WriteErr(m_ctx, QStringLiteral("cmdPrintPage_Click"), Failure::of(failurecode::kProgram, error));
}

void frmPrint::cmdSetupPrinter_Click()
{
    ReportWindows* windows = reportWindows(m_ctx);
    if (pageCount() == 0 || !windows)
        return;
    QString error;
    // The same whole-report print as cmdPrint_Click, but with the fourth argument true; a success
    // also counts towards m_printed.
    const bool printed = windows->print(*m_report, 1, pageCount(), true, error);
    m_printed = m_printed || printed;
    if (!printed && !error.isEmpty())
        WriteErr(m_ctx, QStringLiteral("cmdSetupPrinter_Click"), Failure::of(failurecode::kProgram, error));
}

std::optional<QString> frmPrint::chooseTarget(const QString& filter) const
{
    // This null check is what lets the save handlers dereference m_report once a target is chosen.
    if (!m_report)
        return std::nullopt;
    // The program's reports carry no heading of their own, so the name is the program's.
    return m_ctx.ui->saveFileName(m_ctx.exeName + QStringLiteral("報表輸出"), filter);
}

void frmPrint::cmdSaveDoc_Click()
{
    const std::optional<QString> target = chooseTarget(kCsvFilter);
    if (!target)
        return;
    QString error;
    // The progress window lives to the end of the handler and is passed to the writer through
    // shownOn; AsUser is scoped to the write alone.
    const std::unique_ptr<ProgressWindow> progress = m_ctx.ui->progress(kRowsProgress);
    // A cancelled export (no error) writes nothing and is no failure.
    bool written = false;
    {
        const privilege::AsUser user;
        written = writeCsv(m_report->exportTable(), *target, error, shownOn(*progress));
    }
    if (!written && !error.isEmpty())
        WriteErr(m_ctx, QStringLiteral("frmPrint_cmdSaveDoc_Click"), Failure::of(failurecode::kProgram, error));
}

void frmPrint::cmdSaveXLS_Click()
{
    const std::optional<QString> target = chooseTarget(kXlsFilter);
    if (!target)
        return;
    // A workbook the installation supplies as a pattern gets the rows below its own headings.
    const QString pattern = QDir(m_ctx.programDir).filePath(QStringLiteral("Report.xls"));
    const ExportTable& table = m_report->exportTable();
    XlsOutcome outcome;
    {
        const WaitCursor busy;
        const std::unique_ptr<ProgressWindow> progress = m_ctx.ui->progress(kRowsProgress);
        const privilege::AsUser user;
        // A Report.xls found in the program directory is used as the pattern; otherwise a new
        // workbook is written.
        outcome = QFileInfo(pattern).isFile() ? saveIntoTemplate(table, pattern, *target, shownOn(*progress))
                                              : saveNewWorkbook(table, *target, shownOn(*progress));
    }
    // The block has ended, so AsUser, the progress window and the cursor are released, in that
    // order, before any message. Outcomes other than CannotOpen and Failed show nothing.
    if (outcome.result == XlsOutcome::CannotOpen) {
        // The message is kept in m_ctx.gMsg as well as shown through the sure dialog.
        m_ctx.gMsg = QStringLiteral("無法開啟輸出檔:") + *target;
        m_ctx.ui->sure(SureRequest::message(QString(), m_ctx.gMsg));
    } else if (outcome.result == XlsOutcome::Failed) {
        WriteErr(m_ctx, QStringLiteral("frmVSPBlank_Save2XLS"), Failure::of(failurecode::kProgram, outcome.error));
    }
}

void frmPrint::cmdSavePdf_Click()
{
    const std::optional<QString> target = chooseTarget(kPdfFilter);
    if (!target)
        return;
    QString error;
    bool saved = false;
    bool cancelled = false;
    {
        const WaitCursor busy;
        const std::unique_ptr<ProgressWindow> progress = m_ctx.ui->progress(kPagesProgress);
        // Written aside and put in place whole: a failure or a cancel leaves an earlier file as it was.
        const privilege::AsUser user;
        QSaveFile file(*target);
        if (!file.open(QIODevice::WriteOnly)) {
            // An open failure is neither saved nor cancelled, so it is logged below with
            // QSaveFile's own error text.
            error = file.errorString();
        } else if (!m_report->writePdf(file, error, shownOn(*progress))) {
            // A write that fails with no error counts as a cancel: the QSaveFile is dropped
            // uncommitted and nothing is reported.
            cancelled = error.isEmpty();
        } else {
            // commit puts the new file in place; only its success marks the save as done,
            // otherwise its error is logged.
            saved = file.commit();
            if (!saved)
                error = file.errorString();
        }
    }
    // The logged text is the target path, ': ', then the error.
    if (!saved && !cancelled)
        WriteErr(m_ctx, QStringLiteral("frmPrint_cmdSavePdf_Click"),
                 Failure::of(failurecode::kProgram, *target + QStringLiteral(": ") + error));
}
