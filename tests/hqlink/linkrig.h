#pragma once
#include "frame/hqsecrets.h"
#include "hqlink/hqlink.h"
#include "hqservice.h"
#include "recordingpanel.h"
#include "testhome.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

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

    TestHome home;
    RecordingPanel panel;
    QTcpSocket socket;
    HqLink link{home.ctx, socket, panel};
    HqService service;
    QString modeLabel;
    bool listening = false;
};
