/*
 * Keeps the text of each box and each sure-question; take() hands them out joined and empties the
 * list.
 */
#include "hqd/failurenotes.h"

QString FailureNotes::take()
{
    // simplified() folds any line breaks in the texts onto one line.
    QString line = m_notes.join(QStringLiteral(" | ")).simplified();
    m_notes.clear();
    return line;
}

BoxAnswer FailureNotes::box(BoxIcon, const QString&, const QString& text, BoxButtons buttons,
                            std::optional<BoxAnswer> defaultButton)
{
    m_notes << text;
    if (defaultButton)
        return *defaultButton;
    return buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
}

bool FailureNotes::sure(const SureRequest& request)
{
    m_notes << request.text;
    return false;
}
