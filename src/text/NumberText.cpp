/*
 * Writes a double without an exponent by one of two routes: from 1e15 up, 15 significant digits
 * padded with zeros; below that, as many decimals as the scale leaves meaningful, with trailing
 * zeros cut.
 */
#include "text/NumberText.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>

namespace varno {

QString PlainDecimal(double value, double scale)
{
    std::array<char, 400> text{};
    if (std::abs(value) >= 1e15) {
        // Whole numbers this large print their binary noise even without decimals
        // (-1e23 is -99999999999999991611392): 15 digits, then zeros.
        char* end = std::to_chars(text.data(), text.data() + text.size(), value,
                                  std::chars_format::scientific, 14)
                        .ptr;
        const QByteArray written(text.data(), end - text.data());
        const qsizetype e = written.indexOf('e');
        QByteArray digits = written.left(e);
        digits.replace('.', QByteArray());
        const int exponent = written.mid(e + 1).toInt();
        const qsizetype sign = digits.startsWith('-') ? 1 : 0;
        // For -1e23 the digits are a minus sign, a 1 and 14 zeros; the width 1 + 23 + 1 = 25 adds
        // the other nine zeros.
        return QString::fromLatin1(digits.leftJustified(sign + exponent + 1, '0'));
    }
    const double magnitude = std::floor(std::log10(scale));
    // An infinite scale (a typed "1e999") leaves no decimals.
    const int decimals = magnitude < 14 ? 14 - static_cast<int>(magnitude) : 0;
    char* end = std::to_chars(text.data(), text.data() + text.size(), value,
                              std::chars_format::fixed, decimals)
                    .ptr;
    if (decimals > 0) {
        // Needs no bound: with decimals asked for, a finite number has a point, which stops the
        // loop before the zeros of the whole part.
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    QString result = QString::fromLatin1(text.data(), end - text.data());
    return result == u"-0" ? QStringLiteral("0") : result;
}

} // namespace varno
