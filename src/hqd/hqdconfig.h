#pragma once
#include "hqd/sessionprotocol.h"

#include <QByteArray>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>

// The settings of qxhqd, read from its INI file. Secrets (the TLS key, the shared access code, the database
// passwords) are read from files of their own that only the service's account may read.
struct DatabaseSettings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString name = QStringLiteral("ZHQ");
    QString user = QStringLiteral("QXSA");
    QString password;
    int statementTimeoutSecs = 30;

    // The connection string of the database layer; the password is in it.
    QString cntStr() const;
};

struct HqdConfig {
    QHostAddress address = QHostAddress::Any;
    quint16 port = 3504;  // 0: a free port the system chooses (the start-up line names it)
    int maxClients = 64;
    qsizetype maxRequestBytes = 64 * 1024;
    int idleTimeoutSecs = 60;
    // Deadlines that no trickle of bytes extends: the greeting within greetingTimeoutSecs of the
    // connection, each frame within frameTimeoutSecs of its first byte.
    int greetingTimeoutSecs = 5;
    int frameTimeoutSecs = 10;
    // Connections one address may hold at once.
    int maxClientsPerAddress = 16;
    // Replies a client leaves unread: beyond this the service reads nothing more from it, and a
    // client that has not caught up within frameTimeoutSecs is dropped.
    qsizetype maxUnreadReplyBytes = 256 * 1024;
    int connections = 4;  // database connections, one per worker thread
    DatabaseSettings database;
    // The certificate and key the stores' TLS connections end at; without them only the legacy addresses are served.
    QSslConfiguration tls;
    bool tlsConfigured = false;
    AccessPolicy access;
    // An address that gives a wrong secret or code this often is turned away for lockoutSecs; so is a store's name
    // after maxWrongPerStore wrong secrets from wherever they came.
    int maxWrongCodes = 5;
    int maxWrongPerStore = 20;
    int lockoutSecs = 300;
    // How often the stores' secrets are read again, so that a new or revoked one takes effect.
    int secretRefreshSecs = 30;
    SelectPolicy select;
    DatabaseSettings reader;  // the account of SELECT; used only when select.readerConfigured
    qsizetype maxReplyChars = 512 * 1024;
};

// Reads `file`. False with `error` saying, in one line, which setting or file is wrong; a secret
// file readable by its group or by others is refused.
bool loadHqdConfig(const QString& file, HqdConfig& config, QString& error);

// The first line of a secret file, without its line end. False with `error` when the file cannot
// be read, is empty, or can be read by its group or by others.
bool readSecretFile(const QString& file, QString& secret, QString& error);
