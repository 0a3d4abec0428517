#include "screen/fmqm305.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "frame/msgcatalog.h"
#include "dialogs/waitcursor.h"
#include "dialogs/flexgrid.h"
#include "screen/browselist.h"
#include "screen/elapanel.h"
#include "screen/fmqm305guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

void fmQM305::cmdAddnew_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdAddnew_Click"), [this] {
        clearMessage();
        SetAddNewMode();
    });
}

void fmQM305::cmdQuery_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdQuery_Click"), [this] {
        clearMessage();
        const WaitCursor busy;
        cmdQuery->setEnabled(false);
        if (!ExecQuery()) {
            cmdQuery->setEnabled(true);
            cmdQuery->setFocus();
        }
    });
}

void fmQM305::cmdUpdate_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdUpdate_Click"), [this] {
        clearMessage();
        if (!ExecLockEdit())
            return;
        SetUpdateMode();
        tabPage->setCurrentIndex(0);
    });
}

void fmQM305::cmdBrowse_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdBrowse_Click"), [this] {
        clearMessage();
        if (entryPageInFront()) {
            tabPage->setCurrentIndex(1);
            fgList->setFocus();
        } else {
            tabPage->setCurrentIndex(0);
            cmdBrowse->setFocus();
        }
    });
}

void fmQM305::cmdExec_Click()
{
    const WaitCursor busy;
    runGuarded(m_ctx, QStringLiteral("cmdExec_Click"), [this] {
        clearMessage();
        cmdExec->setEnabled(false);
        if (fvMode == ScreenMode::AddNew)
            confirmAddNew();
        else if (fvMode == ScreenMode::Update)
            confirmUpdate();
        else if (fvMode == ScreenMode::PrintCfg)
            confirmPrint();
        else
            cmdExec->setEnabled(true);
    });
}

void fmQM305::confirmAddNew()
{
    QString notice;
    const QList<bool> commands = holdCommands();
    const bool recorded = ExecAddNew(notice);
    releaseCommands(commands);
    // A reason given on the status line (a refused entry, an announcement headquarters did not
    // take) stays there to be read instead of being replaced by the general outcome.
    if (!recorded) {
        if (!m_saleDeclined)
            elaMsg->setCaption(notice.isEmpty() ? LocalMsg(m_ctx, QStringLiteral("ErrorIO")) : notice);
        cmdExec->setEnabled(true);
        return;
    }
    RefreshFGListRow(m_ctx, *fgList, true, txtRNo->text());
    // Browse mode clears the status line; the outcome is written after it so the clerk sees it.
    SetBrowseMode();
    elaMsg->setCaption(notice.isEmpty() ? LocalMsg(m_ctx, QStringLiteral("ADDED")) : notice);
}

void fmQM305::cmdCancel_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdCancel_Click"), [this] {
        clearMessage();
        if (fvMode == ScreenMode::AddNew) {
            if (listHasRows()) {
                DataDisp();
                SetBrowseMode();
            } else {
                SetInitMode();
            }
        } else if (fvMode == ScreenMode::Update) {
            DataDisp();
            SetBrowseMode();
        } else if (fvMode == ScreenMode::PrintCfg) {
            cancelPrint();
        }
    });
}

void fmQM305::cmdExit_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdExit_Click"), [this] {
        clearMessage();
        if (confirmExit())
            endProgram(0);
    });
}

bool fmQM305::confirmExit()
{
    return m_ctx.ui->box(BoxIcon::Information, kAppTitle, QStringLiteral("確定要離開嗎?"), BoxButtons::YesNo) == BoxAnswer::Yes;
}

void fmQM305::closeEvent(QCloseEvent* event)
{
    if (m_ended) {
        event->accept();
        return;
    }
    // A sale being stored and announced is seen through to its end first.
    if (m_busy) {
        event->ignore();
        return;
    }
    // The window never closes by itself: leaving is decided by the question alone.
    event->ignore();
    cmdExit_Click();
}
