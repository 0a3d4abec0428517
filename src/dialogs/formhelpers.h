#pragma once
#include <QColor>

class QWidget;

// Shared behaviour of the input controls of every screen and dialog.
//
// Controls are recognised by their objectName prefix: "txt" text boxes (QLineEdit,
// QPlainTextEdit, QTextEdit), "cbo" combo boxes, "opt" option buttons (QRadioButton),
// "chk" check boxes. A text box counts as a tab stop when its focus policy includes
// Qt::TabFocus; a box designed without it (for example Qt::ClickFocus) is read-only
// whenever the form is unlocked.

// Screen sizes of the design are given in twips: 15 twips to a pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips)
{
    return twips / kTwipsPerPixel;
}

// Read-only boxes are light grey and stay enabled; editable boxes are light yellow.
inline const QColor kReadOnlyColour{0xE0, 0xE0, 0xE0};
inline const QColor kEditableColour{0xFF, 0xFF, 0xC0};

// Enter (Qt::Key_Return, Qt::Key_Enter) and Down move the focus to the next control in tab
// order of `field`'s window, Up to the previous one. Other keys do nothing. Returns true when
// the key was one of these, so that a key handler can swallow it.
bool SendKeyTab(QWidget* field, int key);

// Selects the whole text of a text box or an editable combo box.
void SelAllText(QWidget* control);

// These three act on the controls of the form's own window: a dialog that has the form as its
// parent keeps what it holds.
// Empties every "txt" and "cbo" control of the form.
void ClearForm(QWidget* form);
// "txt": read-only and grey; "cbo": disabled and grey; "opt" and "chk": disabled.
void LockForm(QWidget* form);
// Text boxes: editable and yellow, or read-only and grey when they are no tab stop;
// combo boxes: enabled and yellow; option buttons: enabled. Check boxes are left alone.
void UnlockForm(QWidget* form);

// Read-only state and colour of one text box or combo box.
void setFieldEditable(QWidget* control, bool editable);

// Window placement on the form's screen; the 375-twip allowance keeps the window clear of the task bar.
void CenterForm(QWidget* form);
void SetFormBottomRight(QWidget* form);
