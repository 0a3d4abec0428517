#pragma once
#include <QByteArray>
#include <QString>

// Big5 (code page 950) text for the log files and the headquarters wire.
// Characters Big5 cannot hold become "?"; bytes that are no Big5 become U+FFFD. Never fails.
namespace big5 {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// The characters of `text` that Big5 cannot hold (each once, in order of appearance).
QString unencodable(const QString& text);
}  // namespace big5
