#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A stand-in for the headquarters command service on 127.0.0.1 and a free port. It checks the
// greeting's access code and answers every other request as the test sets it up. Runs on the
// test's thread: its events are served while the program's side waits.
class HqService : public QObject {
    Q_OBJECT
public:
    enum class Answer {
        Success,        // status "00" with the text
        Failure,        // the status (not "00") with the text
        Silence,        // no answer at all
        Split,          // the success reply in pieces, one arrival each (cut at splitAt bytes)
        Double,         // two success replies in one arrival: the text, then "second"
        CloseNotice,    // a "TCPCLS" notice with status "00"
        CloseMidReply,  // the first half of a success reply, then the connection is closed
        Raw,            // rawPieces as they stand, one arrival each
    };

    explicit HqService(const QString& accessCode, QObject* parent = nullptr);
    ~HqService() override;

    // Listens on 127.0.0.1 at a port the system chooses.
    bool listen();
    quint16 port() const;
    QString portText() const { return QString::number(port()); }

    // How the greeting and the other requests are answered.
    bool answerGreeting = true;
    Answer answer = Answer::Success;
    QString replyText = QStringLiteral("OK");
    QString failureStatus = QStringLiteral("01");
    QList<int> splitAt;           // byte offsets into the reply, for Answer::Split
    QList<QByteArray> rawPieces;  // for Answer::Raw
    int pieceGapMs = 150;         // pause between pieces
    int replyDelayMs = 0;         // pause before answering a request other than the greeting

    // Every request frame received, its bytes without the ETX, in order.
    QList<QByteArray> requests;
    QStringList commands() const;  // their command names
    int connections = 0;

    // Every write the service made, in order, and whether writes are still to come; a test waits
    // on these instead of sleeping.
    QList<QByteArray> sent;
    qint64 sentBytes() const;
    bool sending() const { return m_scheduled > 0; }

    // A reply frame: header, command, status, count, text, ETX (Big5).
    static QByteArray reply(const QString& command, const QString& status, const QString& text,
                            const QString& count = QStringLiteral("000000"));

private:
    void accept();
    void serve(QTcpSocket* socket);
    void answerRequest(QTcpSocket* socket, const QByteArray& frame);
    void sendPieces(QTcpSocket* socket, const QList<QByteArray>& pieces, bool closeAfter = false, int delayMs = 0);
    void write(QTcpSocket* socket, const QByteArray& bytes);

    QString m_accessCode;
    QTcpServer* m_server;
    QList<QPointer<QTcpSocket>> m_clients;
    int m_scheduled = 0;  // writes waiting for their time
};
