#pragma once
#include "reports/bytesink.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QFileDevice;

// An OLE2 compound file (the container of Excel 97-2003 workbooks) held in memory as a tree: a
// storage holds streams and storages, each storage may carry a class id.
struct Ole2Entry {
    QString name;
    bool isStorage = false;
    QByteArray data;  // a stream's bytes
    // Set: writes the stream's bytes as the file is written, in place of `data` (false: stop).
    std::function<bool(const ByteSink&)> write;
    QByteArray classId;  // a storage's 16-byte class id, empty when it has none
    QList<Ole2Entry> children;

    // The child named `name` (compound file names compare without case), or null.
    Ole2Entry* child(const QString& name);
};

// The tree of a compound file's bytes; false (with `error`) when they are no compound file.
bool readOle2(const QByteArray& bytes, Ole2Entry& root, QString& error);
// Writes a compound file holding the tree under `root` into `file`, open for writing at its start
// (a save file, committed by the caller). False with `error` set when it failed, or with `error`
// empty when a stream's writer stopped.
bool writeOle2(const Ole2Entry& root, QFileDevice& file, QString& error);
