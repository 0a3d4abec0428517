#pragma once
#include "hqd/hqoutcome.h"
#include "protocol/salerequest.h"
#include "protocol/framecodec.h"

#include <QByteArray>
#include <QDate>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <functional>

class StoreIdentities;

// Addresses and subnets the administrator listed; a plain address is that one host.
struct AddressList {
    QList<QPair<QHostAddress, int>> subnets;
    bool isEmpty() const { return subnets.isEmpty(); }
    // An IPv4 client reached over IPv6 counts by its IPv4 address.
    bool contains(const QHostAddress& peer) const;
};

// Who may run a read-only "SELECT": the addresses and subnets the administrator listed, and
// only when an account that can only read is configured. Nobody by default.
struct SelectPolicy {
    AddressList allowed;
    bool readerConfigured = false;
    bool allows(const QHostAddress& peer) const { return readerConfigured && allowed.contains(peer); }
};

// How a client proves who it is. A store greets with its name and its own secret over TLS, and the connection is then
// that store's. The one access code all stores once shared is heard only from the addresses listed for stores not yet
// changed over, and binds the connection to no store.
struct AccessPolicy {
    QByteArray sharedCode;
    AddressList legacy;
};

// What the service does with one frame. Work for the database is named by `job`; otherwise
// `reply` is the whole answer. `closeAfter`: the connection ends once the reply is sent.
struct RequestPlan {
    enum class Job {
        None,
        AddSale,
        DeleteSale,
        UpdateSale,
        CancelSale,
        Summary,
        CopySale,
        Select,
        KeepLockout,
        ReadStoreSecrets
    };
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
    // The store the connection is bound to, empty when none: a correction may hand a sale of it to another store.
    QString boundStore;
};

// One client's side of the protocol, without the socket or the database: the greeting first ("STORE,SECRET", or the
// shared access code from a listed address), then requests answered one by one; a request in the name of a store
// other than the one the connection greeted as is refused. A client that does not greet rightly is answered once and
// dropped.
class SessionProtocol {
public:
    // `stores`: the stores' secrets (none: no store greets by name); `storeLockedOut`: whether a store's name is turned
    // away for wrong secrets now, asked before its secret is compared.
    SessionProtocol(const AccessPolicy& access, const SelectPolicy& policy, const QHostAddress& peer,
                    const StoreIdentities* stores = nullptr, std::function<bool(const QString&)> storeLockedOut = {});

    // Whether the connection is encrypted: a store's secret is taken over TLS only.
    void setEncrypted(bool encrypted) { m_encrypted = encrypted; }
    // The plan for one frame (its bytes without the ETX).
    RequestPlan take(const QByteArray& frame, const QDate& today);
    bool greeted() const { return m_greeted; }
    // The store the connection greeted as; empty before, and after the shared code.
    QString boundStore() const { return m_bound; }
    // Whether the last frame was a greeting with a wrong secret or code, and the store it named.
    bool wrongCode() const { return m_wrongCode; }
    QString guessedStore() const { return m_guessedStore; }

private:
    RequestPlan greeting(const framecodec::TcpRequest& request);
    RequestPlan storeGreeting(const framecodec::TcpRequest& request);
    // The plan, or its refusal when it speaks for another store than the bound one.
    RequestPlan bound(RequestPlan plan, const QString& store) const;

    AccessPolicy m_access;
    SelectPolicy m_policy;
    QHostAddress m_peer;
    const StoreIdentities* m_stores;
    std::function<bool(const QString&)> m_storeLockedOut;
    bool m_encrypted = false;
    bool m_greeted = false;
    QString m_bound;
    bool m_wrongCode = false;
    QString m_guessedStore;
};

// Whether `given` equals `secret`, in a time that does not depend on where they differ.
bool sameSecret(const QByteArray& secret, const QByteArray& given);

// The header of every request and reply.
inline const QString kHqHeader = QStringLiteral("ZHQ ");
