// ParseKeyString on any text a script or a typed field may hand it: what it accepts is within
// the limits, and writing the parsed keys back in the notation parses to the same keys.
#include "FuzzCheck.h"

#include "browser_link/KeyNotation.h"

#include <QChar>

using namespace varno;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QString keys = TextOf(data, size);
    const auto actions = ParseKeyString(keys);
    if (!actions)
        return 0;
    long long presses = 0;
    for (const KeyStroke& action : *actions) {
        FUZZ_CHECK(action.repeat >= 0 && action.repeat <= kMaxRepeat, "repeat %d", action.repeat);
        FUZZ_CHECK(action.modifiers <= (Shift | Ctrl | Alt), "modifiers %u", action.modifiers);
        if (action.kind == KeyStroke::Kind::Character) {
            const char32_t c = action.character;
            FUZZ_CHECK(c != 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)
                           && QChar::category(c) != QChar::Other_Control,
                       "character U+%04X from '%s'", unsigned(c), Shown(keys).constData());
        } else {
            FUZZ_CHECK(!KeyName(action.key).isEmpty(), "named key without a name");
        }
        presses += action.repeat;
    }
    FUZZ_CHECK(presses <= kMaxPresses, "%lld presses from '%s'", presses, Shown(keys).constData());

    const QString again = KeyStringOf(*actions);
    const auto reparsed = ParseKeyString(again);
    FUZZ_CHECK(reparsed && *reparsed == *actions, "'%s' written back as '%s' parses otherwise",
               Shown(keys).constData(), Shown(again).constData());
    return 0;
}
