#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace varno {

/// The leading decimal number of a text: blanks, tabs and line feeds are skipped wherever they
/// stand; an optional sign, digits, a decimal point with further digits and an exponent are
/// read up to the first character that cannot continue the number. No digits give 0. A number
/// too large for a double gives an infinity, which no whole number accepts.
double NumberValue(const QString& text);

/// `value` to the nearest whole number, a half going to the even neighbour (2.5 gives 2, 3.5
/// gives 4), as a 16-bit signed integer; empty when it lies outside -32768 ... 32767 or is
/// not a number.
std::optional<qint16> WholeNumber(double value);

/// A typed or stored count: WholeNumber of NumberValue, where a value outside the 16-bit range
/// counts as 0. Every count check of the program refuses 0 and every list treats it as empty,
/// so an out-of-range text is refused like any other out-of-range number.
qint16 CountValue(const QString& text);

} // namespace varno
