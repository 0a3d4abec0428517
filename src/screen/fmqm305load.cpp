/*
 * Starts the form once: Form_Load fills the header with the executable's file date, the version,
 * today's date, the user and the data source, then InitForm reads the settings the screen runs on.
 * The sequence length, the ticket host, the headquarters address and the resend settings come from
 * parameters. A ticket host other than empty or "S" switches to the headquarters database, and a
 * failed switch ends the program before the list is set up. The form then takes the Init mode on
 * its first page.
 */
#include "screen/fmqm305.h"
#include "hqlink/hqlink.h"
#include "frame/appcontext.h"
#include "values/datetext.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "frame/waits.h"
#include "db/datasource.h"
#include "db/hqdatabase.h"
#include "db/params.h"
#include "dialogs/flexgrid.h"
#include "screen/browselist.h"
#include "screen/elapanel.h"
#include "screen/fmqm305guard.h"
#include "values/ticketnumber.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QString kVersion = QStringLiteral("%1.%2.%3").arg(QX_VERSION_MAJOR).arg(QX_VERSION_MINOR).arg(QX_VERSION_PATCH);

const QString kNoHeadquarters = QStringLiteral("無法連線到總部票券資料庫,票券作業不能作業");

// Seconds between two sends of the kept announcements while the clerk is idle: a whole number
// from 5 to 86,400; anything else is the usual minute.
int resendSeconds(const QString& setting)
{
    // "30" gives 30, while "3" and "abc" both give 60.
    bool ok = false;
    const int secs = setting.trimmed().toInt(&ok);
    return ok && secs >= 5 && secs <= 86400 ? secs : 60;
}

}  // namespace

void fmQM305::ensureLoaded()
{
    if (m_loaded)
        return;
    // The flag is set before loading, so a load that throws is not tried again.
    m_loaded = true;
    runGuarded(m_ctx, QStringLiteral("Form_Load"), [this] { Form_Load(); });
}

void fmQM305::endProgram(int status)
{
    m_ended = true;
    hide();
    m_ctx.endProgram(status);
}

void fmQM305::Form_Load()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    if (FileExists(exe.filePath()))
        lblHead0->setToolTip(QStringLiteral("檔案日期:") + exe.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    lblHead1->setToolTip(QStringLiteral("V") + kVersion);
    lblHead2->setText(DBDateDisp(m_ctx.dateStyle(), QDate::currentDate()));
    lblStatus->setText(m_ctx.gUserID);
    lblStatus->setToolTip(connectionDataSource(m_ctx.gCntStr, m_ctx.gConn));
    elaMsg->setCaption(QStringLiteral("V.") + kVersion);
    lblMode->clear();
    m_ctx.ui->processEvents();
    InitForm();
}

void fmQM305::InitForm()
{
    QString value;
    fvSeqLens = getParamValue(m_ctx, QStringLiteral("TKSeqLens"), value) ? lengthSetting(value) : 0;
    // A tail of no digits cannot number tickets; such a setting falls back to the usual five.
    if (fvSeqLens <= 0)
        fvSeqLens = 5;

    value.clear();
    fvTKHost = getParamValue(m_ctx, QStringLiteral("TKHost"), value) ? value : QString();
    // An empty host or "S" makes no switch; a false return means the program has already been
    // ended.
    if (!fvTKHost.isEmpty() && fvTKHost != QStringLiteral("S") && !switchToHeadquarters())
        return;

    fvHQHeader = QStringLiteral("ZHQ ");
    m_hqLink->TCPWaitSecs = 10;
    value.clear();
    fvHQIP = getParamValue(m_ctx, QStringLiteral("TKZHQIP"), value) ? value.toUpper() : QString();
    // A service that stores a sale sent twice once (qxhqd) lets the store keep what was not
    // answered "00" and send it again.
    value.clear();
    // Resending starts only with a headquarters address and TKZHQResend set to Y; a missing
    // TKZHQResendSecs leaves value empty, which gives 60 seconds.
    if (!fvHQIP.isEmpty() && getParamValue(m_ctx, QStringLiteral("TKZHQResend"), value)
        && value.trimmed().toUpper() == QStringLiteral("Y")) {
        value.clear();
        getParamValue(m_ctx, QStringLiteral("TKZHQResendSecs"), value);
        startOutbox(resendSeconds(value));
    }

    InitFgList(*fgList);

    const bool headquarters = m_ctx.isHeadquarters();
    cmdStoreID->setVisible(headquarters);
    // At headquarters the store picker shows and the store field starts empty; a store fills in
    // its own ID.
    txtStoreID->setText(headquarters ? QString() : m_ctx.gStoreID);

    SetInitMode();
    tabPage->setCurrentIndex(0);
}

bool fmQM305::switchToHeadquarters()
{
    if (OpenHQDatabase(m_ctx, fvTKHost))
        return true;
    WriteLog(m_ctx, kNoHeadquarters + QStringLiteral(";") + fvTKHost);
    m_ctx.ui->sure(SureRequest::message(QStringLiteral("訊息視窗"), kNoHeadquarters));
    // The failure is logged with the host appended and shown to the clerk before the program ends
    // with status 1.
    endProgram(1);
    return false;
}
