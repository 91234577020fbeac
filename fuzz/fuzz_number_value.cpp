// NumberValue, WholeNumber and CountValue against strtod of the number the text begins with.
#include "FuzzCheck.h"

#include "text/NumberValue.h"

#include <cmath>
#include <string>

using namespace varno;

namespace {

// The leading number by the rule in words: blanks, tabs and line feeds dropped anywhere, then
// a sign, digits, a point with digits and an exponent, converted by the C library.
double ReferenceValue(const QString& text)
{
    std::string s;
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n')
            s.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
    }
    const auto digit = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    bool digits = false;
    for (; digit(i); ++i)
        digits = true;
    if (i < s.size() && s[i] == '.') {
        for (++i; digit(i); ++i)
            digits = true;
    }
    if (!digits)
        return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (digit(j)) {
            while (digit(j))
                ++j;
            i = j;
        }
    }
    return std::strtod(s.substr(0, i).c_str(), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QString text = TextOf(data, size);
    const double value = NumberValue(text);
    const double expected = ReferenceValue(text);
    FUZZ_CHECK(value == expected, "NumberValue('%s') = %.17g, expected %.17g", Shown(text).constData(),
               value, expected);

    const auto whole = WholeNumber(value);
    if (whole) {
        const double distance = std::fabs(*whole - value);
        FUZZ_CHECK(distance < 0.5 || (distance == 0.5 && *whole % 2 == 0),
                   "WholeNumber(%.17g) = %d", value, int(*whole));
    } else {
        FUZZ_CHECK(!std::isfinite(value) || value > 32767.5 || value < -32768.5
                       || value == 32767.5,
                   "WholeNumber(%.17g) refused", value);
    }
    FUZZ_CHECK(CountValue(text) == whole.value_or(0), "CountValue('%s')", Shown(text).constData());
    return 0;
}
