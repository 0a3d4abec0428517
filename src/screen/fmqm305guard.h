#pragma once
#include "frame/errlog.h"

#include <exception>

// Runs one event handler of a screen so that nothing thrown inside it escapes into the
// event loop: a failure is reported under the handler's logged name and the handler ends.
template <typename Handler> void runGuarded(AppContext& ctx, const QString& loggedName, Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        WriteErr(ctx, loggedName, Failure::of(failurecode::kProgram, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        WriteErr(ctx, loggedName, Failure::of(failurecode::kProgram, QStringLiteral("unexpected failure")));
    }
}
