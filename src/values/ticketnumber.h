#pragma once
#include <QString>
#include <QStringView>
#include <optional>

// The numeric tail of a ticket number and the numbers read the same way.
//
//   tailDigits(u"00120A")  == "120"     tailDigits(u"A12") == "0"
//   tailValue(u"00099")    == 99        lengthSetting(QStringLiteral(" 8 ")) == 8

// A ticket number as it is checked and stored: blanks around dropped, the full-width letters and
// digits of an input method made half-width, upper case ("ｇａ０００１１ " -> "GA00011").
QString ticketNumberText(const QString& typed);

// Whether a tail holds digits only (0-9) and at least one: only such a tail numbers tickets.
bool isDigitTail(QStringView tail);

// The value of a tail as decimal text: its leading digits without the leading zeros; "0" when
// the text does not begin with a digit (only 0-9 count). Any number of digits is kept.
QString tailDigits(QStringView tail);

// The same value as a number; nothing when it is too large for 64 bits.
std::optional<qint64> tailValue(QStringView tail);

// A length setting such as TKSeqLens or TKFixedLens: the value of its trimmed text, 0 when that
// does not begin with a digit or is too large to be a length.
int lengthSetting(const QString& text);
