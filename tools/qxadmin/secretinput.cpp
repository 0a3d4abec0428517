/*
 * Reads one line of standard input as a secret. When standard input is a terminal, it prints the
 * prompt to standard error and keeps echo off during the read through a scoped EchoOff. The
 * destructor of EchoOff restores the saved terminal settings and ends the prompt line.
 */
#include "secretinput.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Turns terminal echo off for its lifetime; does nothing when the input is not a terminal.
class EchoOff {
public:
    EchoOff()
    {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // m_active records whether echo really went off, so the destructor restores only settings
        // it changed. TCSAFLUSH drops input typed before the switch.
        m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (!m_active)
            return;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
        // With echo off, the typed Enter never showed, so this ends the prompt line.
        std::fputc('\n', stderr);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

}  // namespace

std::optional<QString> readSecret(const QString& prompt)
{
    if (isatty(STDIN_FILENO)) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fputs(": ", stderr);
        std::fflush(stderr);
    }
    const EchoOff echoOff;
    std::string line;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    // Only an input that ends before any character yields nothing; a last line without a newline
    // still counts.
    if (c == EOF && line.empty())
        return std::nullopt;
    // Strips a carriage return, so "abc\r\n" yields "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}
