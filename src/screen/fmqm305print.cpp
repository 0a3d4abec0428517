/*
 * Prints the sales list shown on the screen. cmdPrint_Click enters a print set-up mode through
 * SetPrintCfgMode, which first saves a copy of the list to a per-user file. The clerk then either
 * prints every column at once or marks columns with the keys in printChoiceKey and with title
 * clicks. confirmPrint prints the marked columns and cancelPrint loads the saved copy back. Both
 * go through endPrintChoice, which removes the marks, returns to browse mode and shows the
 * outcome. gbChoosePrintField is true only while columns are being chosen, and PrintReport builds
 * the report and shows it in a report window.
 */
#include "screen/fmqm305.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "frame/msgcatalog.h"
#include "frame/privilege.h"
#include "dialogs/flexgrid.h"
#include "dialogs/reportwindows.h"
#include "dialogs/progressdialog.h"
#include "dialogs/reportlogo.h"
#include "dialogs/waitcursor.h"
#include "reports/reportdocument.h"
#include "screen/elapanel.h"
#include "screen/fmqm305guard.h"
#include "screen/printfields.h"

#include <QDateTime>
#include <QDir>
#include <QPushButton>

namespace {

const QString kAskChoice = QStringLiteral("是否要選擇列印欄位?");
const QString kChooseHint = QStringLiteral("請點選標題或以←→及空白鍵選擇欄位，Shift+←→ 調欄寬，F2 列印，Esc 取消");
const QString kNothingChosen = QStringLiteral("請至少選擇一個列印欄位");
const QString kTooWide = QStringLiteral("超過紙張長度，請減少列印欄位或改變欄位寬度");
const QString kDropToFit = QStringLiteral("不列印這些欄位即可印出: ");
const QString kPreviewOnly = QStringLiteral("已關閉報表預覽，未列印");
const QString kChosenTitle = QStringLiteral("票券銷售統計表");
const QString kLayoutProgress = QStringLiteral("正在排版第 %1 / %2 列");
// Printing every column directly uses body text one point larger than a print of chosen columns.
constexpr int kDirectBodySize = 11;
constexpr int kChosenBodySize = 10;
// Shift+Left/Right change the column by about one character of the report's text (a whole number of
// the list's 15-twip pixels), within these.
constexpr int kWidthStepTwips = 210;
// printChoiceKey clamps each resize to these bounds. For example, a 400-twip column narrowed by
// one 210-twip step would be 190 and is held at 300.
constexpr int kNarrowestTwips = 300;
constexpr int kWidestTwips = 15000;

}  // namespace

QString fmQM305::printSnapshotPath() const
{
    // The file name depends only on the program name, so each new print set-up overwrites the copy
    // saved by the last one.
    return AppContext::dataFolder() + QStringLiteral("/Fg") + m_ctx.exeName + QStringLiteral(".Ptmp");
}

// The snapshot is the user's own file, written and read with the user's group.
bool fmQM305::saveSnapshot(QString& error) const
{
    // Held for the whole function, so both the folder and the file are created under it.
    const privilege::AsUser user;
    if (!QDir().mkpath(AppContext::dataFolder())) {
        error = QStringLiteral("cannot create the folder");
        return false;
    }
    // If this fails, SetPrintCfgMode does not enter the set-up mode, and cmdPrint_Click returns to
    // browse mode.
    return fgList->SaveGrid(printSnapshotPath(), error);
}

bool fmQM305::loadSnapshot(QString& error)
{
    const privilege::AsUser user;
    return fgList->LoadGrid(printSnapshotPath(), error);
}

void fmQM305::cmdPrint_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdPrint_Click"), [this] {
        clearMessage();
        if (!SetPrintCfgMode()) {
            SetBrowseMode();
            return;
        }
        // No is the default answer, so confirming the question as it stands prints every column
        // directly.
        if (m_ctx.ui->box(BoxIcon::Question, kAppTitle, kAskChoice, BoxButtons::YesNo, BoxAnswer::No) == BoxAnswer::Yes) {
            beginPrintChoice(false);
            return;
        }
        SetPrintField(*fgList, 0, true);
        const PrintEnd end = PrintReport(QString(), QString(), kDirectBodySize);
        // Every column is too many for the paper: the clerk goes on from every column chosen.
        if (end == PrintEnd::TooWide)
            beginPrintChoice(true);
        else
            endPrintChoice(end);
    });
}

void fmQM305::beginPrintChoice(bool markAll)
{
    if (markAll) {
        // ReturnPrintField clears the marks left by the direct attempt. The loop then applies
        // SetPrintField to every column, so the choice begins with all of them chosen.
        ReturnPrintField(*fgList);
        for (int c = 0; c < fgList->Cols(); ++c)
            SetPrintField(*fgList, c, false);
    }
    elaMsg->setCaption(kChooseHint);
    gbChoosePrintField = true;
    // A hidden current column is replaced by the first visible column found from the left edge, so
    // the marked title is always one the clerk can see.
    if (fgList->ColHidden(fgList->Col()))
        fgList->setCol(fgList->visibleColBeside(-1, 1));
    fgList->setCurrentTitleMarked(true);
}

bool fmQM305::SetPrintCfgMode()
{
    bool entered = false;
    // runGuarded catches failures, so entered becomes true only after every step has run. When it
    // stays false, cmdPrint_Click returns to browse mode.
    runGuarded(m_ctx, QStringLiteral("SetPrintCfgMode"), [this, &entered] {
        const WaitCursor busy;
        clearMessage();
        showMode(ScreenMode::PrintCfg);
        clearMessage();
        // The list as it was, for the cancel command to put back.
        QString error;
        if (!saveSnapshot(error)) {
            WriteErr(m_ctx, QStringLiteral("SetPrintCfgMode"),
                     Failure::of(failurecode::kProgram, printSnapshotPath() + QStringLiteral(": ") + error));
            return;
        }
        fgList->setSortOnTitleClick(true);
        enableCommands(ScreenMode::PrintCfg);
        EnableEdit(false);
        entered = true;
    });
    // Focus moves to the confirm command even when the mode was not entered.
    cmdExec->setFocus();
    return entered;
}

void fmQM305::choosePrintColumn(int col)
{
    // Marking a column goes through runGuarded, so a failure is logged under this name instead of
    // leaving the event handler.
    runGuarded(m_ctx, QStringLiteral("SetPrintField"), [this, col] { SetPrintField(*fgList, col, false); });
}

bool fmQM305::printChoiceKey(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // With Shift, the arrows resize the current column by one step; without it, they move to
        // the next visible column in that direction.
        if (modifiers.testFlag(Qt::ShiftModifier)) {
            const int col = fgList->Col();
            const int step = key == Qt::Key_Left ? -kWidthStepTwips : kWidthStepTwips;
            fgList->setColWidth(col, qBound(kNarrowestTwips, fgList->ColWidth(col) + step, kWidestTwips));
            return true;
        }
        const int col = fgList->visibleColBeside(fgList->Col(), key == Qt::Key_Left ? -1 : 1);
        fgList->setCol(col);
        // The list scrolls to the cell only when the current row is a data row below the fixed
        // title rows.
        if (fgList->Row() >= FlexGrid::FixedRows)
            fgList->ShowCell(fgList->Row(), col);
        return true;
    }
    case Qt::Key_Space:
        // Space takes the same path as a mouse click on the current column's title.
        fgList->clickTitle(fgList->Col());
        return true;
    // Taken alone, as F4 is.
    case Qt::Key_Escape:
        cmdCancel->click();
        return true;
    // Other keys, F2 among them, are left for the caller to handle.
    default:
        return false;
    }
}

void fmQM305::confirmPrint()
{
    // Confirming before any column was chosen keeps the choice open instead of failing the print.
    if (!hasPrintField(*fgList)) {
        elaMsg->setCaption(kNothingChosen);
        // Enabled again so the clerk can confirm once more after choosing.
        cmdExec->setEnabled(true);
        return;
    }
    const PrintEnd end = PrintReport(kChosenTitle, QString(), kChosenBodySize);
    // Too wide, the choice stays as it is for the clerk to drop or narrow columns.
    if (end == PrintEnd::TooWide) {
        elaMsg->setCaption(kChooseHint);
        cmdExec->setEnabled(true);
        return;
    }
    endPrintChoice(end);
}

void fmQM305::cancelPrint()
{
    // The row is noted before the copy is loaded, and it is restored only if the reloaded list
    // still has that many rows.
    const int row = fgList->Row();
    QString error;
    if (loadSnapshot(error)) {
        if (row < fgList->Rows())
            fgList->setRow(row);
    } else {
        // The list itself never changed while choosing: without its copy only the marks go.
        WriteErr(m_ctx, QStringLiteral("cmdCancel_Click"), Failure::of(failurecode::kProgram, error));
    }
    endPrintChoice(PrintEnd::Cancelled);
}

void fmQM305::endPrintChoice(PrintEnd end)
{
    // The order matters here: the marks are removed, the choice is closed, and SetBrowseMode
    // empties the status line. The record is shown again only if the current row moved away from
    // the last one shown, and the outcome message is written last.
    ReturnPrintField(*fgList);
    fgList->setCurrentTitleMarked(false);
    fgList->setSortOnTitleClick(true);
    gbChoosePrintField = false;
    SetBrowseMode();
    if (listHasRows() && fgList->Row() != m_lastShownRow)
        DataDisp();
    // The outcome stays on the status line, after the mode change has emptied it.
    switch (end) {
    case PrintEnd::Printed:
        elaMsg->setCaption(LocalMsg(m_ctx, QStringLiteral("PrintOK")));
        break;
    case PrintEnd::PreviewOnly:
        elaMsg->setCaption(kPreviewOnly);
        break;
    case PrintEnd::Failed:
    // A failed print and a too-wide one both end with the same print-error message.
    case PrintEnd::TooWide:
        elaMsg->setCaption(LocalMsg(m_ctx, QStringLiteral("ErrorPrint")));
        break;
    case PrintEnd::Cancelled:
        break;
    }
}

fmQM305::PrintEnd fmQM305::PrintReport(const QString& title, const QString& subtitle, int bodyPointSize)
{
    // end starts as Failed, so a caught exception, a report with no columns or no document, and a
    // missing report window all end as Failed.
    PrintEnd end = PrintEnd::Failed;
    runGuarded(m_ctx, QStringLiteral("PrintReport"), [&] {
        SalesReport report;
        {
            const WaitCursor busy;
            // A direct print passes an empty title and falls back to kAppTitle; a print of chosen
            // columns passes kChosenTitle.
            SalesReportRequest request = printRequest(*fgList, title.isEmpty() ? kAppTitle : title, subtitle, bodyPointSize);
            // The logo is read once and kept in m_reportLogo for the prints that follow.
            if (!m_reportLogo)
                m_reportLogo = std::make_shared<const ReportLogo>(reportLogo(m_ctx.gLogoFile));
            request.stamp.customerName = m_ctx.gCustName;
            request.stamp.printedAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
            request.stamp.logo = m_reportLogo->image;
            request.stamp.logoTwips = m_reportLogo->twips;
            const std::unique_ptr<ProgressWindow> progress = m_ctx.ui->progress(kLayoutProgress);
            request.progress = shownOn(*progress);
            report = buildSalesReport(request);
        }
        switch (report.outcome) {
        case SalesReport::NoColumns:
            WriteErr(m_ctx, QStringLiteral("PrintReport"),
                     Failure::of(failurecode::kProgram, QStringLiteral("no column is chosen for the report")));
            return;
        case SalesReport::Cancelled:
            end = PrintEnd::Cancelled;
            return;
        case SalesReport::TooWide:
            // When buildSalesReport names columns whose removal would make the report fit, they
            // are added on a new line, joined with 、.
            m_ctx.ui->box(BoxIcon::Information, kAppTitle,
                          kTooWide
                              + (report.dropToFit.isEmpty()
                                     ? QString()
                                     : QStringLiteral("\r\n") + kDropToFit + report.dropToFit.join(QStringLiteral("、"))));
            end = PrintEnd::TooWide;
            return;
        case SalesReport::Portrait:
        case SalesReport::Landscape:
            break;
        }
        if (!report.document) {
            WriteErr(m_ctx, QStringLiteral("PrintReport"),
                     Failure::of(failurecode::kProgram, QStringLiteral("the report was not composed")));
            return;
        }
        ReportWindows* windows = reportWindows(m_ctx);
        if (!windows)
            return;
        // The report window's answer decides between Printed and PreviewOnly, the case where the
        // preview was closed without printing.
        end = windows->showReport(*report.document) ? PrintEnd::Printed : PrintEnd::PreviewOnly;
    });
    return end;
}
