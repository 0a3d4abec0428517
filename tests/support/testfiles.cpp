/*
 * Reads a file's raw bytes, empty on failure, and decodes them from Big5.
 */
#include "testfiles.h"
#include "values/big5.h"

#include <QFile>

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString readBig5(const QString& path)
{
    return big5::decode(fileBytes(path));
}
