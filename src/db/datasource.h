#pragma once
#include <QSqlDatabase>
#include <QString>

// Where a connection reads from, as its "Data Source" property tells it: the file or server
// named by its connection text, else the server or database it was opened on. Never the
// connection text itself, which may carry a password: an ODBC connection's database name is
// that whole text, so it gives nothing.
QString connectionDataSource(const QString& cntStr, const QSqlDatabase& conn);
