/*
 * Nothing replaces the target unless the open, a full-length write and the commit all succeed;
 * otherwise `error` gets the path and QSaveFile's reason.
 */
#include "reports/filebytes.h"

#include <QSaveFile>

bool writeFileBytes(const QString& path, const QByteArray& bytes, QString& error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    error = path + QStringLiteral(": ") + file.errorString();
    return false;
}
