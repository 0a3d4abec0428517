#pragma once
#include <QByteArray>
#include <QString>

// Writes `bytes` as the whole file at `path` through a save file, so a failure leaves no half
// file and the file being replaced stays as it was. False: `error` names the file and the reason.
bool writeFileBytes(const QString& path, const QByteArray& bytes, QString& error);
