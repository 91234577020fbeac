#include "text/NumberValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace varno {

namespace {

bool IsSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

double NumberValue(const QString& text)
{
    // The number is gathered without the skipped characters and then converted with
    // from_chars, which ignores the process locale (a German one would want a comma).
    std::string mantissa;
    std::string exponent;
    bool negative = false;
    bool exponentNegative = false;
    enum class At { Sign, Integer, Fraction, ExponentSign, ExponentDigits } at = At::Sign;
    bool digits = false;

    for (const QChar c : text) {
        if (IsSkipped(c))
            continue;
        if (at == At::Sign) {
            at = At::Integer;
            if (c == u'-' || c == u'+') {
                negative = c == u'-';
                continue;
            }
        }
        if (IsDigit(c)) {
            if (at == At::ExponentSign)
                at = At::ExponentDigits;
            if (at == At::ExponentDigits) {
                // Leading zeros say nothing ("1e0005" is 1e5); beyond 12 digits the exponent
                // over- or underflows anyway.
                if ((c != u'0' || !exponent.empty()) && exponent.size() < 12)
                    exponent.push_back(static_cast<char>(c.unicode()));
            } else {
                mantissa.push_back(static_cast<char>(c.unicode()));
                digits = true;
            }
            continue;
        }
        if (c == u'.' && at == At::Integer) {
            mantissa.push_back('.');
            at = At::Fraction;
            continue;
        }
        if ((c == u'e' || c == u'E') && (at == At::Integer || at == At::Fraction) && digits) {
            at = At::ExponentSign;
            continue;
        }
        if ((c == u'-' || c == u'+') && at == At::ExponentSign) {
            exponentNegative = c == u'-';
            at = At::ExponentDigits;
            continue;
        }
        break;
    }
    if (!digits)
        return 0.0;

    std::string number = mantissa;
    if (!exponent.empty()) {
        number.push_back('e');
        if (exponentNegative)
            number.push_back('-');
        number += exponent;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone then: the decimal exponent of the leading
        // significant digit tells an overflow from an underflow.
        const auto point = mantissa.find('.');
        const std::string whole = mantissa.substr(0, point);
        const auto firstSignificant = whole.find_first_not_of('0');
        long long magnitude = 0;
        if (firstSignificant != std::string::npos) {
            magnitude = static_cast<long long>(whole.size() - firstSignificant) - 1;
        } else if (point != std::string::npos) {
            const auto firstFraction = mantissa.find_first_not_of('0', point + 1);
            magnitude = -static_cast<long long>(firstFraction - point);
        }
        const long long power = exponent.empty() ? 0 : std::stoll(exponent);
        magnitude += exponentNegative ? -power : power;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

std::optional<qint16> WholeNumber(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::nearbyint(value); // the default rounding mode sends halves to even
    if (whole < -32768.0 || whole > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(whole);
}

qint16 CountValue(const QString& text)
{
    return WholeNumber(NumberValue(text)).value_or(0);
}

} // namespace varno
