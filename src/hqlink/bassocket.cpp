/*
 * Store-side calls to the headquarters service over an HqLink: connecting with a greeting, sending
 * a command, running SELECTs and sending SERVER statements. Each request goes through exchange,
 * which writes one framed request and then polls the link in sleep cycles until the reply flag, a
 * socket failure or the wait limit. The reply is read from the link's ReplyCmd, ReplyStatus and
 * ReplyText, so calls take turns: each one clears and reads the same fields. Exceptions become
 * link failures and false.
 */
#include "hqlink/bassocket.h"
#include "frame/errlog.h"
#include "frame/appcontext.h"
#include "frame/hqsecrets.h"
#include "frame/storelink.h"
#include "protocol/framecodec.h"
#include "hqlink/hqlink.h"

#include <QSslSocket>
#include <exception>

namespace {

const QString kOk = QStringLiteral("00");

// Sends one request and waits for its reply; true when a reply arrived in time.
bool exchange(HqLink& link, const QString& procName, const QString& header, const QString& command, const QString& field,
              const QString& data)
{
    try {
        link.ReplyText.clear();
        link.ReplyArrived = false;
        QSslSocket& socket = link.socket();
        if (socket.state() != QAbstractSocket::ConnectedState) {
            link.fail(procName,
                      Failure::of(failurecode::kSocketState,
                                  QStringLiteral("Wrong protocol or connection state for the requested transaction or request")));
            return false;
        }
        const QByteArray request = framecodec::encodeRequest(header, command, data, field);
        if (socket.write(request) != request.size()) {
            link.fail(procName, Failure::of(socket.error(), socket.errorString()));
            return false;
        }
        // The wait is counted in cycles; for example, with TCPWaitSecs 10 and a kCycleMs of 100,
        // the limit is 10 × 10 = 100 cycles.
        const int limit = link.TCPWaitSecs * (1000 / HqLink::kCycleMs);
        for (int cycles = 0; !link.ReplyArrived && !link.SocketFailed && cycles < limit; ++cycles)
            link.sleepCycle();
        const bool arrived = link.ReplyArrived;
        link.ReplyArrived = false;
        // Only a reply naming the request answers it: the service announcing its close ("TCPCLS 00") or a reply to
        // something else has not.
        if (arrived && link.ReplyCmd.toUpper() != command.toUpper()) {
            // Clearing the status also makes callers that compare ReplyStatus with "00" fail, not
            // only see false.
            link.ReplyStatus.clear();
            return false;
        }
        return arrived;
    } catch (const std::exception& e) {
        link.fail(procName, Failure::of(failurecode::kProgram, QString::fromLocal8Bit(e.what())));
        return false;
    }
}

bool selectRows(HqLink& link, const QString& procName, const QString& header, const QString& query, QStringList& rows)
{
    if (!exchange(link, procName, header, QStringLiteral("SELECT"), kOk, query) || link.ReplyStatus != kOk)
        return false;
    // A SELECT reply holds lines separated by semicolons. The first line is the one
    // basSOCKET_SelectData counts columns from and keeps only when withNames is set.
    rows = link.ReplyText.split(QLatin1Char(';'));
    return true;
}

}  // namespace

bool basSOCKET_Connect_TCPSrv(HqLink& link, const QString& host, const QString& port)
{
    const QString proc = QStringLiteral("basSOCKET_Connect_TCPSrv");
    try {
        // The caller tells the clerk that headquarters cannot be reached; the error file says why.
        StoreLink store;
        QString error;
        if (!StoreLink::read(StoreLink::fileIn(link.ctx().homeDir), store, error)) {
            WriteErrLog(link.ctx(), proc, Failure::of(failurecode::kProgram, error));
            return false;
        }
        // A store that names itself must also have headquarters' certificate fingerprint, which is
        // passed to beginConnect; without it, no connection is tried.
        if (store.identified() && store.certSha256.isEmpty()) {
            WriteErrLog(link.ctx(), proc,
                        Failure::of(failurecode::kProgram, QStringLiteral("未設定總部憑證 (qxadmin hq-link --cert),未連線總部")));
            return false;
        }
        // The greeting is "STORE,SECRET" for an identified store and the shared access code
        // otherwise; the service tells them apart by the comma.
        const QString greeting = store.identified() ? store.storeId + QLatin1Char(',') + store.secret : hqsecrets::accessCode();
        if (greeting.isEmpty()) {
            WriteErrLog(link.ctx(), proc, Failure::of(failurecode::kProgram, QStringLiteral("未設定總部TCP通訊服務的存取碼")));
            return false;
        }
        const qint64 portNo = framecodec::leadingNumber(port);
        if (portNo < 1 || portNo > 65535) {
            link.fail(proc, Failure::of(failurecode::kInvalidProperty, QStringLiteral("Invalid property value: port ") + port));
            return false;
        }
        link.beginConnect(host, static_cast<quint16>(portNo), greeting, store.identified() ? store.certSha256 : QString());
        // Waits until any reply status arrives, the socket fails, or ConnectCycles run out.
        // Success is read from TCPConnected, not from the status.
        for (int cycles = 0; link.ReplyStatus.isEmpty() && !link.SocketFailed && cycles < link.ConnectCycles; ++cycles)
            link.sleepCycle();
        return link.TCPConnected;
    } catch (const std::exception& e) {
        link.fail(proc, Failure::of(failurecode::kProgram, QString::fromLocal8Bit(e.what())));
        return false;
    }
}

bool basSOCKET_SEND_TCPCMD(HqLink& link, const QString& header, const QString& command, const QString& data, QString& reply)
{
    if (!exchange(link, QStringLiteral("basSOCKET_SEND_TCPCMD"), header, command, kOk, data) || link.ReplyStatus != kOk)
        return false;
    reply = link.ReplyText;
    return true;
}

bool basSOCKET_SelectField(HqLink& link, const QString& header, const QString& query, QString& value)
{
    QStringList rows;
    if (!selectRows(link, QStringLiteral("basSOCKET_SelectField"), header, query, rows) || rows.size() < 2)
        return false;
    // rows[0] is the first line, so rows[1] is the whole first line after it.
    value = rows[1];
    return true;
}

bool basSOCKET_SelectData(HqLink& link, const QString& header, const QString& query, int& cols, QStringList& rows, bool withNames)
{
    QStringList all;
    // An empty reply text is refused, although split would have given one empty row.
    if (!selectRows(link, QStringLiteral("basSOCKET_SelectData"), header, query, all) || link.ReplyText.isEmpty())
        return false;
    // The column count is the number of tab-separated fields in the first line: "ID\tName" gives
    // 2.
    cols = static_cast<int>(all[0].split(QLatin1Char('\t')).size());
    rows = withNames ? all : all.mid(1);
    return true;
}

bool basSOCKET_UpdateData(HqLink& link, const QString& header, const QString& statement, const QString& field)
{
    // SERVER sends the caller's field as the status field instead of "00".
    return exchange(link, QStringLiteral("basSOCKET_UpdateData"), header, QStringLiteral("SERVER"), field, statement)
        && link.ReplyStatus == kOk;
}
