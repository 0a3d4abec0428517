#pragma once
#include <QtGlobal>
#include <functional>

// Told how far a long export has got, `done` of `total` (pages or rows), as it goes: it keeps the
// screen alive and may show the count. Returns false to stop the export, which then leaves no
// file. An empty one is never asked.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

// Whether to go on: always without a progress to ask.
inline bool goOn(const ExportProgress& progress, qint64 done, qint64 total)
{
    return !progress || progress(done, total);
}
