#pragma once
#include "hqd/hqoutcome.h"
#include "hqd/salerequest.h"
#include "hqlink/framecodec.h"

#include <QByteArray>
#include <QDate>
#include <QHostAddress>
#include <QList>
#include <QPair>

// Who may run a read-only "SELECT": the addresses and subnets the administrator listed, and
// only when an account that can only read is configured. Nobody by default.
struct SelectPolicy {
    QList<QPair<QHostAddress, int>> allowed;
    bool readerConfigured = false;
    bool allows(const QHostAddress& peer) const;
};

// What the service does with one frame. Work for the database is named by `job`; otherwise
// `reply` is the whole answer. `closeAfter`: the connection ends once the reply is sent.
struct RequestPlan {
    enum class Job { None, AddSale, DeleteSale, UpdateSale, CancelSale, Summary, CopySale, Select, KeepLockout };
    Job job = Job::None;
    QString command;  // the request's command, echoed in the reply
    HqOutcome reply;
    bool closeAfter = false;
    TKHRecord sale;                 // AddSale, UpdateSale
    SaleKey key;                    // DeleteSale, CopySale; UpdateSale: the sale's key before the correction
    SaleCancellation cancellation;  // CancelSale
    SummaryRange summary;           // Summary
    QString lockedAddress;          // KeepLockout: the service's own record of a lockout
    qint64 lockedUntilSecs = 0;
    QString query;  // Select
};

// One client's side of the protocol, without the socket or the database: the greeting with the
// access code first, then requests answered one by one. A client that does not greet with the
// right code is answered once and dropped.
class SessionProtocol {
public:
    SessionProtocol(const QByteArray& accessCode, const SelectPolicy& policy, const QHostAddress& peer);

    // The plan for one frame (its bytes without the ETX).
    RequestPlan take(const QByteArray& frame, const QDate& today);
    bool greeted() const { return m_greeted; }
    // Whether the last frame was a greeting with a wrong access code.
    bool wrongCode() const { return m_wrongCode; }

private:
    RequestPlan greeting(const framecodec::TcpRequest& request);

    QByteArray m_accessCode;
    SelectPolicy m_policy;
    QHostAddress m_peer;
    bool m_greeted = false;
    bool m_wrongCode = false;
};

// Whether `given` equals `secret`, in a time that does not depend on where they differ.
bool sameSecret(const QByteArray& secret, const QByteArray& given);

// The header of every request and reply.
inline const QString kHqHeader = QStringLiteral("ZHQ ");
