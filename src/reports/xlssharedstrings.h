#pragma once
#include "reports/xlsrecords.h"

#include <QHash>

// The shared string table of a workbook (SST and its CONTINUE records, with the EXTSST index
// that follows): text cells refer to its strings by number. A table read from a workbook keeps
// each string's rich-text runs and phonetic block as they were; new strings are appended.
class XlsSharedStrings {
public:
    // Reads the data of an SST record and of the CONTINUE records after it. False when the
    // strings run past the data.
    bool read(const QList<QByteArray>& parts);

    // The number of `text`, added when no string added before holds it; counts one more use.
    quint32 use(const QString& text);

    // The SST record, its CONTINUE records and the EXTSST record, for an SST starting at stream
    // offset `streamOffset` (EXTSST holds stream offsets into the table).
    QList<biff::Record> records(qint64 streamOffset) const;

private:
    struct Entry {
        QString text;
        quint16 runCount = 0;
        QByteArray runs;  // 4 bytes a run
        QByteArray phonetic;
    };
    QList<Entry> m_read;
    // The strings added, after the read ones: each text is held once, shared with the index and
    // with the cell it came from.
    QStringList m_addedTexts;
    QHash<QString, quint32> m_added;
    quint32 m_uses = 0;
};
