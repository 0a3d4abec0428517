#pragma once
#include <QByteArray>
#include <QString>

// A file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// A file written in Big5 (the log and error files), as text; empty when it cannot be read.
QString readBig5(const QString& path);
