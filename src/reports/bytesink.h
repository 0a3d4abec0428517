#pragma once
#include <QtGlobal>
#include <functional>

// Where the bytes of a file or stream go as they are written, piece by piece; false when they
// could not be taken.
using ByteSink = std::function<bool(const char* data, qsizetype size)>;
