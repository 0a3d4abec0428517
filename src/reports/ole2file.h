#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// An OLE2 compound file (the container of Excel 97-2003 workbooks) held in memory as a tree: a
// storage holds streams and storages, each storage may carry a class id.
struct Ole2Entry {
    QString name;
    bool isStorage = false;
    QByteArray data;     // a stream's bytes
    QByteArray classId;  // a storage's 16-byte class id, empty when it has none
    QList<Ole2Entry> children;

    // The child named `name` (compound file names compare without case), or null.
    Ole2Entry* child(const QString& name);
};

// The tree of a compound file's bytes; false (with `error`) when they are no compound file.
bool readOle2(const QByteArray& bytes, Ole2Entry& root, QString& error);
// The bytes of a compound file holding the tree under `root`.
bool writeOle2(const Ole2Entry& root, QByteArray& bytes, QString& error);
