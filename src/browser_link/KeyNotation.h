#pragma once

#include "platform/KeyStroke.h"

#include <QString>

#include <optional>
#include <vector>

namespace varno {

/// The largest repeat count one brace may give ("{UP 1000}"); beyond it the string is refused.
inline constexpr int kMaxRepeat = 1000;
/// The most key presses one key string may expand to.
inline constexpr int kMaxPresses = 100000;

/// Parses a key string in the notation of the Windows SendKeys facility: plain characters type
/// themselves; "{NAME}" and "{NAME n}" press a named key once or n times; "+", "^" and "%" hold
/// Shift, Ctrl and Alt for the next character or parenthesised group; "~" is Enter; braces
/// escape the reserved characters ("{+}", "{%}", "{^}", "{~}", "{(}", "{)}", "{{}", "{}}").
/// A line end (LF, CRLF or a lone CR) is Enter and a tab is Tab. Gives nothing at all for a
/// malformed string (an unclosed or empty brace or group, a stray ")" or "}", an unknown name,
/// a repeat count beyond kMaxRepeat, a modifier with no key after it, a control character, a
/// lone surrogate, groups nested absurdly deep, more than kMaxPresses presses), so that a
/// caller sends all of a string or none of it.
std::optional<std::vector<KeyStroke>> ParseKeyString(const QString& keys);

/// The name of a key as written in braces ("DOWN", "PGUP", "F10").
QString KeyName(NamedKey key);

/// The number of key presses a key string makes ("{UP 20}" makes 20); 0 when it is malformed.
int KeyPresses(const QString& keys);

/// `strokes` in the notation, every key in braces with its count when it is not 1; it reads
/// back as the same strokes.
QString KeyStringOf(const std::vector<KeyStroke>& strokes);

/// A key string that types what `keys` types after its first `presses` presses (the rest of
/// a string cut short); nothing when `keys` is malformed.
std::optional<QString> KeysAfter(const QString& keys, int presses);

} // namespace varno
