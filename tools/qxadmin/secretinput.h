#pragma once
#include <QString>
#include <optional>

// Secrets never travel on the command line, where every user of the machine sees them in the
// process list: they are read from standard input, one line each, or asked for without echo
// when standard input is a terminal. Nothing when the input ends before the line.
std::optional<QString> readSecret(const QString& prompt);
