#pragma once
#include "frame/hqsecrets.h"
#include "hqlink/hqlink.h"
#include "hqservice.h"
#include "testhome.h"
#include "toldlog.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QSslSocket>
#include <QTest>

// Counts the bytes a socket receives. Made before the link, so it sees each arrival before the
// link reads it.
struct ArrivalCounter {
    explicit ArrivalCounter(QTcpSocket& socket)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this, &socket] { bytes += socket.bytesAvailable(); });
    }
    qint64 bytes = 0;
};

// A private home with the access code set, the link on its own socket, and a service double
// that expects the same code. Limits are short: 1 s for a reply, 1 s to connect.
struct LinkRig {
    explicit LinkRig(const QString& serviceCode = QStringLiteral("1234"))
        : service(serviceCode)
    {
        hqsecrets::setAccessCode(QStringLiteral("1234"));
        link.TCPWaitSecs = 1;
        link.ConnectCycles = 10;
        link.setModeLabel([this](const QString& text) { modeLabel = text; });
        listening = service.listen();
        link.ServicePort = service.portText();
    }

    // A port nobody listens on.
    static QString closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return QString::number(probe.serverPort());
    }

    // Waits, five seconds at the most, until the service has written everything it means to
    // and the link's socket has received all of it.
    bool settle()
    {
        return QTest::qWaitFor([this] { return !service.sending() && arrivals.bytes == service.sentBytes(); }, 5000);
    }

    TestHome home;
    QSslSocket socket;
    ArrivalCounter arrivals{socket};
    HqLink link{home.ctx, socket};
    ToldLog told{link};
    HqService service;
    QString modeLabel;
    bool listening = false;
};
