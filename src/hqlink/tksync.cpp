#include "hqlink/tksync.h"
#include "frame/appcontext.h"
#include "values/big5.h"
#include "db/aplog.h"
#include "hqlink/bassocket.h"
#include "hqlink/hqlink.h"

#include <QSslSocket>
#include <exception>

namespace {

using Kind = LinkNotice::Kind;

const QString kNoHostIP = QStringLiteral("未設定總部系統主機的IP(分店資料傳送作業)");
const QString kCannotConnect = QStringLiteral("無法連線到總部系統主機");
const QString kMsgTitle = QStringLiteral("訊息視窗");

void tellMessage(HqLink& link, const QString& text, const QString& title = kMsgTitle)
{
    link.tell(LinkNotice::said(Kind::Message, text, title));
}

// Sends one announcement over an accepted connection; true when the service accepted it, whose
// own words the clerk acknowledges. A refusal or silence leaves the application-log row (with the
// service's text as remark) and the status-line notice.
bool announce(HqLink& link, const QString& header, const QString& command, const QString& data, const QString& action,
              const QString& failureMessage)
{
    AppContext& ctx = link.ctx();
    QString reply;
    if (basSOCKET_SEND_TCPCMD(link, header, command, data, reply)) {
        // The answer changes nothing here.
        link.tell(LinkNotice::said(Kind::Reply, reply, kMsgTitle));
        return true;
    }
    WriteAPLog(ctx, ctx.exeName, action, failureMessage, link.ReplyText);
    link.tell(LinkNotice::said(Kind::StatusLine, failureMessage));
    return false;
}

// Headquarters refused the connection or never answered the greeting: the application log
// keeps the row a refused announcement leaves, naming the sale, so the office finds every sale
// headquarters did not hear of.
void unreached(HqLink& link, const QString& action, const QString& failureMessage, const QString& tkBatch)
{
    AppContext& ctx = link.ctx();
    WriteAPLog(ctx, ctx.exeName, action, failureMessage, link.connectFailure() + QStringLiteral(":") + tkBatch);
    tellMessage(link, kCannotConnect);
}

// Characters Big5 cannot carry reach headquarters as "?"; the clerk is told on the status line,
// after the announcement's own notice there (`before`). The local sale keeps them.
void tellUnencodable(HqLink& link, const QString& data, const QString& before)
{
    const QString lost = big5::unencodable(data);
    if (lost.isEmpty())
        return;
    link.tell(LinkNotice::said(Kind::StatusLine,
                               (before.isEmpty() ? QString() : before + QStringLiteral("；"))
                                   + QStringLiteral("總部無法接收的字元以「?」傳送: ") + lost));
}

void reportError(HqLink& link, const QString& procName, const std::exception& e)
{
    link.fail(procName, Failure::of(failurecode::kProgram, QString::fromLocal8Bit(e.what())));
}

}  // namespace

void AddTK2Host(HqLink& link, const QString& fvHQIP, const QString& fvHQHeader, const TKHRecord& record, const ShownDates& shown)
{
    const QString action = QStringLiteral("新增票券");
    const QString failureMessage = QStringLiteral("新增總公司票券銷售記錄失敗");
    try {
        const QString data = tkAddData(record, shown);
        if (fvHQIP.isEmpty()) {
            tellMessage(link, kNoHostIP);
        } else if (!basSOCKET_Connect_TCPSrv(link, fvHQIP, link.ServicePort)) {
            unreached(link, action, failureMessage, record.TKBatch);
        } else {
            const bool accepted = announce(link, fvHQHeader, QStringLiteral("TK_ADD"), data, action, failureMessage);
            tellUnencodable(link, data, accepted ? QString() : failureMessage);
        }
    } catch (const std::exception& e) {
        reportError(link, QStringLiteral("fmQM305_AddTK2Host"), e);
    }
    link.socket().close();
}

bool DeleteTK2Host(HqLink& link, const QString& fvHQIP, const QString& fvHQHeader, const QString& storeId, const QString& tkBatch)
{
    AppContext& ctx = link.ctx();
    bool attempted = false;
    try {
        if (storeId.isEmpty()) {
            tellMessage(link, QStringLiteral("沒有票券售出店別,無法刪除總公司的票券"), QString());
        } else if (tkBatch.isEmpty()) {
            tellMessage(link, QStringLiteral("沒有票券批次號,無法刪除總公司的票券"), QString());
        } else {
            if (storeId != ctx.gStoreID)
                WriteAPLog(ctx, ctx.exeName, QStringLiteral("刪除票券"),
                           QStringLiteral("刪除非本店售出的票券記錄:售出店別:") + storeId, ctx.gStoreID);
            if (fvHQIP.isEmpty()) {
                tellMessage(link, kNoHostIP);
            } else if (!basSOCKET_Connect_TCPSrv(link, fvHQIP, link.ServicePort)) {
                unreached(link, QStringLiteral("刪除票券"), QStringLiteral("刪除總公司票券銷售記錄失敗"), tkBatch);
            } else {
                announce(link, fvHQHeader, QStringLiteral("TK_DEL"), tkDelData(tkBatch, storeId), QStringLiteral("刪除票券"),
                         QStringLiteral("刪除總公司票券銷售記錄失敗"));
                attempted = true;
            }
        }
    } catch (const std::exception& e) {
        reportError(link, QStringLiteral("fmQM305_DeleteTK2Host"), e);
    }
    link.socket().close();
    return attempted;
}
