#include "screen/fmqm305.h"
#include "hqlink/hqlink.h"
#include "frame/appcontext.h"
#include "frame/datetext.h"
#include "frame/errlog.h"
#include "frame/hqsecrets.h"
#include "frame/interaction.h"
#include "frame/waits.h"
#include "db/connection.h"
#include "db/connstring.h"
#include "db/params.h"
#include "dialogs/flexgrid.h"
#include "screen/browselist.h"
#include "screen/elapanel.h"
#include "screen/fmqm305guard.h"
#include "tickets/ticketnumber.h"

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

// Where the current connection reads from, as the connection text names it; never the
// password-bearing text itself.
QString dataSource(const AppContext& ctx)
{
    for (const char* key : {"Data Source", "Server"}) {
        const QString v = connstring::value(ctx.gCntStr, QString::fromLatin1(key));
        if (!v.isEmpty())
            return v;
    }
    if (!ctx.gConn.hostName().isEmpty())
        return ctx.gConn.hostName();
    return ctx.gConn.driverName() == QStringLiteral("QODBC") ? QString() : ctx.gConn.databaseName();
}

}  // namespace

void fmQM305::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    runGuarded(m_ctx, QStringLiteral("Form_Load"), [this] { Form_Load(); });
}

void fmQM305::setProgramEnd(std::function<void()> end)
{
    m_programEnd = std::move(end);
}

void fmQM305::endProgram()
{
    m_ended = true;
    hide();
    m_programEnd();
}

void fmQM305::Form_Load()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    if (FileExists(exe.filePath()))
        lblHead0->setToolTip(QStringLiteral("檔案日期:") + exe.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    lblHead1->setToolTip(QStringLiteral("V") + kVersion);
    lblHead2->setText(DBDateDisp(m_ctx, QDate::currentDate()));
    lblStatus->setText(m_ctx.gUserID);
    lblStatus->setToolTip(dataSource(m_ctx));
    elaMsg->setCaption(QStringLiteral("V.") + kVersion);
    lblMode->clear();
    if (m_ctx.ui)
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
    if (!fvTKHost.isEmpty() && fvTKHost != QStringLiteral("S") && !switchToHeadquarters())
        return;

    fvHQHeader = QStringLiteral("ZHQ ");
    m_hqLink->TCPWaitSecs = 10;
    value.clear();
    fvHQIP = getParamValue(m_ctx, QStringLiteral("TKZHQIP"), value) ? value.toUpper() : QString();

    InitFgList(*fgList);

    const bool headquarters = m_ctx.isHeadquarters();
    cmdStoreID->setVisible(headquarters);
    txtStoreID->setText(headquarters ? QString() : m_ctx.gStoreID);

    SetInitMode();
    tabPage->setCurrentIndex(0);
}

bool fmQM305::switchToHeadquarters()
{
    // The password lives in the installation's settings; without it there is nothing to try.
    const QString password = hqsecrets::databasePassword();
    bool opened = false;
    if (!password.isEmpty()) {
        const QString cnt = QStringLiteral("DRIVER={PostgreSQL Unicode};DATABASE=ZHQ;SERVER=") + fvTKHost
            + QStringLiteral(";PORT=5432;UID=QXSA;PWD=") + password + QStringLiteral(";");
        opened = ConnectADO(m_ctx, cnt, m_ctx.gConn);
        if (opened)
            basADODB_SetDBType(m_ctx, QSqlDatabase(), cnt);
    } else {
        closeConnection(m_ctx.gConn);
    }
    if (opened)
        return true;

    WriteLog(m_ctx, kNoHeadquarters + QStringLiteral(";") + fvTKHost);
    if (m_ctx.ui) {
        SureRequest request;
        request.title = QStringLiteral("訊息視窗");
        request.text = kNoHeadquarters;
        request.defaultAnswer = QStringLiteral("N");
        request.confirmation = false;
        m_ctx.ui->sure(request);
    }
    endProgram();
    return false;
}
