/*
 * A screenless interaction: questions get their default or a declining answer, and progress always
 * goes on.
 */
#include "frame/silentinteraction.h"

BoxAnswer SilentInteraction::box(BoxIcon, const QString&, const QString&, BoxButtons buttons,
                                 std::optional<BoxAnswer> defaultButton)
{
    if (defaultButton)
        return *defaultButton;
    // Without a default, OkCancel gives Cancel, YesNo gives No, and Ok gives Ok.
    switch (buttons) {
    case BoxButtons::OkCancel:
        return BoxAnswer::Cancel;
    case BoxButtons::YesNo:
        return BoxAnswer::No;
    case BoxButtons::Ok:
        break;
    }
    return BoxAnswer::Ok;
}

std::unique_ptr<ProgressWindow> SilentInteraction::progress(const QString&)
{
    struct Unwatched : ProgressWindow {
        bool step(qint64, qint64) override { return true; }
    };
    return std::make_unique<Unwatched>();
}

Interaction& silentInteraction()
{
    // One instance, built on the first call.
    static SilentInteraction silent;
    return silent;
}
