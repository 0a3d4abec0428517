#pragma once
#include <QString>
#include <QStringList>

class HqLink;

// The exchanges of the headquarters command protocol. Each waits for its reply in 100 ms
// cycles that let the socket's events run; the reply handler of `link` fills the reply values.

// Connects to host:port and waits for the greeting's reply, at most link.ConnectCycles cycles.
// True when the service accepted the greeting. Without an access code set for this
// installation no connection is tried.
bool basSOCKET_Connect_TCPSrv(HqLink& link, const QString& host, const QString& port);

// Sends header + command + "00" + data + ETX and waits at most link.TCPWaitSecs for the reply.
// True, with `reply` set to the reply text, when a reply with status "00" arrived in time.
bool basSOCKET_SEND_TCPCMD(HqLink& link, const QString& header, const QString& command, const QString& data, QString& reply);

// "SELECT" with a query; `value` receives the first data row (fields joined by tabs).
// False on another status, no reply, or no data row.
bool basSOCKET_SelectField(HqLink& link, const QString& header, const QString& query, QString& value);

// "SELECT" with a query. `cols` receives the field count of the reply's first row (the column
// names) and `rows` the rows to show, each a tab-separated text, from the names row on when
// `withNames` and from the first data row otherwise. False when no rows came.
bool basSOCKET_SelectData(HqLink& link, const QString& header, const QString& query, int& cols, QStringList& rows,
                          bool withNames);

// "SERVER": header + "SERVER" + field + statement + ETX. True when the reply came with status "00".
bool basSOCKET_UpdateData(HqLink& link, const QString& header, const QString& statement, const QString& field);
