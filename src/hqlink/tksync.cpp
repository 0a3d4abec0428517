#include "hqlink/tksync.h"
#include "frame/appcontext.h"
#include "values/big5.h"
#include "frame/dispelamsg.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "frame/statuspanel.h"
#include "db/aplog.h"
#include "hqlink/bassocket.h"
#include "hqlink/hqlink.h"

#include <QSslSocket>
#include <exception>

namespace {

const QString kNoHostIP = QStringLiteral("未設定總部系統主機的IP(分店資料傳送作業)");
const QString kCannotConnect = QStringLiteral("無法連線到總部系統主機");
const QString kMsgTitle = QStringLiteral("訊息視窗");

void showMessage(AppContext& ctx, const QString& text, const QString& title = kMsgTitle)
{
    ctx.ui->sure(SureRequest::message(title, text));
}

void showReply(AppContext& ctx, const QString& reply)
{
    // The service's own words are shown for confirmation; the answer changes nothing.
    ctx.ui->sure(SureRequest::confirmation(kMsgTitle, reply));
}

// Sends one announcement over an accepted connection. A refusal or silence leaves the
// application-log row (with the service's text as remark) and the status-line message.
void announce(HqLink& link, const QString& header, const QString& command, const QString& data, const QString& action,
              const QString& failureMessage)
{
    AppContext& ctx = link.ctx();
    QString reply;
    if (basSOCKET_SEND_TCPCMD(link, header, command, data, reply)) {
        showReply(ctx, reply);
        return;
    }
    WriteAPLog(ctx, ctx.exeName, action, failureMessage, link.ReplyText);
    DispElaMsg(ctx, link.statusLine(), failureMessage);
}

// Headquarters refused the connection or never answered the greeting: the application log
// keeps the row a refused announcement leaves, naming the sale, so the office finds every sale
// headquarters did not hear of.
void unreached(HqLink& link, const QString& action, const QString& failureMessage, const QString& tkBatch)
{
    AppContext& ctx = link.ctx();
    WriteAPLog(ctx, ctx.exeName, action, failureMessage, link.connectFailure() + QStringLiteral(":") + tkBatch);
    showMessage(ctx, kCannotConnect);
}

// Characters Big5 cannot carry reach headquarters as "?"; the clerk is told on the status line
// after what the announcement left there. The local sale keeps them.
void tellUnencodable(HqLink& link, const QString& data)
{
    const QString lost = big5::unencodable(data);
    if (lost.isEmpty())
        return;
    const QString before = link.statusLine().caption();
    DispElaMsg(link.ctx(), link.statusLine(),
               (before.isEmpty() ? QString() : before + QStringLiteral("；")) + QStringLiteral("總部無法接收的字元以「?」傳送: ")
                   + lost);
}

void reportError(AppContext& ctx, const QString& procName, const std::exception& e)
{
    WriteErr(ctx, procName, Failure::of(failurecode::kProgram, QString::fromLocal8Bit(e.what())));
}

}  // namespace

void AddTK2Host(HqLink& link, const QString& fvHQIP, const QString& fvHQHeader, const TKHRecord& record, const ShownDates& shown)
{
    AppContext& ctx = link.ctx();
    const QString action = QStringLiteral("新增票券");
    const QString failureMessage = QStringLiteral("新增總公司票券銷售記錄失敗");
    try {
        const QString data = tkAddData(record, shown);
        if (fvHQIP.isEmpty()) {
            showMessage(ctx, kNoHostIP);
        } else if (!basSOCKET_Connect_TCPSrv(link, fvHQIP, link.ServicePort)) {
            unreached(link, action, failureMessage, record.TKBatch);
        } else {
            announce(link, fvHQHeader, QStringLiteral("TK_ADD"), data, action, failureMessage);
            tellUnencodable(link, data);
        }
    } catch (const std::exception& e) {
        reportError(ctx, QStringLiteral("fmQM305_AddTK2Host"), e);
    }
    link.socket().close();
}

bool DeleteTK2Host(HqLink& link, const QString& fvHQIP, const QString& fvHQHeader, const QString& storeId, const QString& tkBatch)
{
    AppContext& ctx = link.ctx();
    bool attempted = false;
    try {
        if (storeId.isEmpty()) {
            showMessage(ctx, QStringLiteral("沒有票券售出店別,無法刪除總公司的票券"), QString());
        } else if (tkBatch.isEmpty()) {
            showMessage(ctx, QStringLiteral("沒有票券批次號,無法刪除總公司的票券"), QString());
        } else {
            if (storeId != ctx.gStoreID)
                WriteAPLog(ctx, ctx.exeName, QStringLiteral("刪除票券"),
                           QStringLiteral("刪除非本店售出的票券記錄:售出店別:") + storeId, ctx.gStoreID);
            if (fvHQIP.isEmpty()) {
                showMessage(ctx, kNoHostIP);
            } else if (!basSOCKET_Connect_TCPSrv(link, fvHQIP, link.ServicePort)) {
                unreached(link, QStringLiteral("刪除票券"), QStringLiteral("刪除總公司票券銷售記錄失敗"), tkBatch);
            } else {
                announce(link, fvHQHeader, QStringLiteral("TK_DEL"), tkDelData(tkBatch, storeId), QStringLiteral("刪除票券"),
                         QStringLiteral("刪除總公司票券銷售記錄失敗"));
                attempted = true;
            }
        }
    } catch (const std::exception& e) {
        reportError(ctx, QStringLiteral("fmQM305_DeleteTK2Host"), e);
    }
    link.socket().close();
    return attempted;
}
