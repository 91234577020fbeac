#pragma once

#include <QString>

namespace varno {

/// One script line split into its command word and its argument.
struct ScriptLine {
    /// The characters before the first blank, upper-cased; empty for a line without a blank
    /// and for one that begins with a blank ('END' alone is therefore no command).
    QString command;
    /// Everything after the first blank, unchanged; the whole line when it has no blank.
    QString argument;

    friend bool operator==(const ScriptLine&, const ScriptLine&) = default;
};

/// Splits `line` at its first blank (a space; a tab is part of the word).
ScriptLine ReadScriptLine(const QString& line);

/// Where a chat text longer than `limit` characters is cut in two: at `limit`, or nearer the
/// front where the cut would split a character, a brace name or a key held over a group, so
/// that both pieces can still be typed. -1 when no cut leaves two typeable pieces.
qsizetype ChatCut(const QString& text, qsizetype limit);

} // namespace varno
