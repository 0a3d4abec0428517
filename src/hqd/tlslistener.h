#pragma once
#include <QSslSocket>
#include <QTcpServer>

// A listener whose connections are QSslSockets, not yet encrypted: the session decides from the client's first byte
// whether it begins TLS or speaks the protocol in the clear.
class TlsListener : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (socket->setSocketDescriptor(descriptor))
            addPendingConnection(socket);
        else
            delete socket;
    }
};
