#pragma once
#include "values/failure.h"

#include <QString>

// What the headquarters link has to tell the clerk. The link only says it (HqLink::told); the
// screen decides how it looks, and a link nobody watches (the outbox sender's) tells no one.
struct LinkNotice {
    enum class Kind {
        Failure,          // a failure already in the error file
        Refusal,          // the service's own words refusing a command
        Warning,          // something about the service the clerk should know
        Message,          // a message to read
        Reply,            // the service's answer, for the clerk to acknowledge
        StatusLine,       // a notice on the status line
        ClearStatusLine,  // a reply came: the status line's old notice is no longer true
    };
    Kind kind = Kind::Message;
    QString title;
    QString text;
    Failure failure;

    static LinkNotice failed(const Failure& failure) { return {Kind::Failure, {}, {}, failure}; }
    static LinkNotice said(Kind kind, const QString& text, const QString& title = {}) { return {kind, title, text, {}}; }
};
