#pragma once
#include <QByteArray>
#include <QString>

// The headquarters command protocol on the wire: Big5 text frames ended by ETX.
//   request: header(4) command(6) field(2, normally "00") data... ETX
//   reply:   header(4) command(6) status(2) count(6) text... ETX
// Positions count characters of the decoded text.
namespace framecodec {

inline constexpr char kETX = '\x03';

// One parsed request. Fields the message is too short for are empty.
struct TcpRequest {
    QString header;   // characters 1-4
    QString command;  // characters 5-10
    QString field;    // characters 11-12: "00", or the field of a "SERVER" statement
    QString data;     // characters 13 on
};

// One parsed reply. Fields the message is too short for are empty (count 0).
struct TcpReply {
    QString cmd;       // characters 5-10
    QString status;    // characters 11-12; "00" is success
    qint64 count = 0;  // characters 13-18, read as a number
    QString text;      // characters 19 on
};

// The request bytes. An ETX inside any part would end the frame early and let the rest pass
// for another request, so such characters go out as "?", as unencodable ones do.
QByteArray encodeRequest(const QString& header, const QString& command, const QString& data,
                         const QString& field = QStringLiteral("00"));

// The reply bytes. Header, command and status are cut or blank-padded to their places and the
// count is written with six digits (clamped to 0..999999), so the text always starts at
// character 19; an ETX in any part goes out as "?".
QByteArray encodeReply(const QString& header, const QString& command, const QString& status, qint64 count, const QString& text);

// Splits a decoded message (without its ETX) into the request fields.
TcpRequest parseRequest(const QString& message);

// Splits a decoded message (without its ETX) into the reply fields.
TcpReply parseReply(const QString& message);

// The number a text begins with: blanks skipped, an optional sign, then the digits read as a
// ticket-number tail is; 0 when there are none, the largest number when they overflow 64 bits.
qint64 leadingNumber(const QString& text);

}  // namespace framecodec
