/*
 * Translates between key strings such as "^{LEFT 3}" and lists of key strokes. Parser reads the
 * text once from left to right with a single cursor, calling itself for groups in parentheses, and
 * refuses the whole string at the first error, so a caller never gets half a list. KeyStringOf
 * writes strokes back in a form the parser reads, and KeysAfter joins both directions to drop the
 * presses at the front of a string. One name table serves both ways.
 */
#include "browser_link/KeyNotation.h"

#include <QList>

#include <algorithm>
#include <array>
#include <utility>

namespace varno {

namespace {

struct Name {
    const char16_t* text;
    NamedKey key;
};

// The first spelling of each key is the one KeyName gives.
constexpr std::array kNames{
    Name{u"UP", NamedKey::Up},          Name{u"DOWN", NamedKey::Down},
    Name{u"LEFT", NamedKey::Left},      Name{u"RIGHT", NamedKey::Right},
    Name{u"PGUP", NamedKey::PageUp},    Name{u"PGDN", NamedKey::PageDown},
    Name{u"HOME", NamedKey::Home},      Name{u"END", NamedKey::End},
    Name{u"INSERT", NamedKey::Insert},  Name{u"INS", NamedKey::Insert},
    Name{u"DELETE", NamedKey::Delete},  Name{u"DEL", NamedKey::Delete},
    Name{u"ENTER", NamedKey::Enter},    Name{u"TAB", NamedKey::Tab},
    Name{u"ESC", NamedKey::Escape},     Name{u"ESCAPE", NamedKey::Escape},
    Name{u"BACKSPACE", NamedKey::Backspace}, Name{u"BS", NamedKey::Backspace},
    Name{u"BKSP", NamedKey::Backspace},    Name{u"BREAK", NamedKey::Break},
    Name{u"CAPSLOCK", NamedKey::CapsLock}, Name{u"HELP", NamedKey::Help},
    Name{u"NUMLOCK", NamedKey::NumLock},   Name{u"PRTSC", NamedKey::PrintScreen},
    Name{u"SCROLLLOCK", NamedKey::ScrollLock},
    Name{u"ADD", NamedKey::Add},           Name{u"SUBTRACT", NamedKey::Subtract},
    Name{u"MULTIPLY", NamedKey::Multiply}, Name{u"DIVIDE", NamedKey::Divide},
    Name{u"F1", NamedKey::F1},   Name{u"F2", NamedKey::F2},   Name{u"F3", NamedKey::F3},
    Name{u"F4", NamedKey::F4},   Name{u"F5", NamedKey::F5},   Name{u"F6", NamedKey::F6},
    Name{u"F7", NamedKey::F7},   Name{u"F8", NamedKey::F8},   Name{u"F9", NamedKey::F9},
    Name{u"F10", NamedKey::F10}, Name{u"F11", NamedKey::F11}, Name{u"F12", NamedKey::F12},
    Name{u"F13", NamedKey::F13}, Name{u"F14", NamedKey::F14}, Name{u"F15", NamedKey::F15},
    Name{u"F16", NamedKey::F16},
};

// Groups nest no deeper than this, so that a long run of "(" cannot exhaust the stack.
constexpr int kMaxGroupDepth = 32;

std::optional<NamedKey> LookUpName(const QString& name)
{
    for (const Name& entry : kNames) {
        if (name.compare(QString::fromUtf16(entry.text), Qt::CaseInsensitive) == 0)
            return entry.key;
    }
    return std::nullopt;
}

// Good for one Run: the cursor, the press total and the strokes are not reset, and Run moves the
// strokes out. It keeps a reference to the text, which must outlive it.
class Parser {
public:
    explicit Parser(const QString& keys) : keys_(keys) {}

    std::optional<std::vector<KeyStroke>> Run()
    {
        if (!Sequence(NoModifier, false) || at_ != keys_.size())
            return std::nullopt;
        return std::move(actions_);
    }

private:
    // Reads keys until the end, or until the ")" that closes a group when `inGroup`.
    bool Sequence(unsigned held, bool inGroup)
    {
        // `pending` applies to the next key or group only, while `held` comes from the enclosing
        // groups and lasts to their ")". So "+(a^b)c" gives a with Shift, b with Shift and Ctrl,
        // and c with neither.
        unsigned pending = NoModifier;
        while (at_ < keys_.size()) {
            const QChar c = keys_.at(at_);
            if (c == u')') {
                // The ")" is left unread, for the caller that opened the group to step over. A ")"
                // without a group is refused, and so is a modifier with no key before the ")", as
                // in "(a+)".
                if (!inGroup || pending != NoModifier)
                    return false;
                return true;
            }
            // From here on the cursor is past `c`, which Brace, Character and the nested Sequence
            // count on.
            ++at_;
            // A CRLF line end is one Enter, given by its LF; a CR alone is a line end too.
            if (c == u'\r' && at_ < keys_.size() && keys_.at(at_) == u'\n')
                continue;
            if (c == u'+' || c == u'^' || c == u'%') {
                // Modifiers add up until a key takes them: "+^a" is a with Shift and Ctrl, and
                // "++a" is the same as "+a".
                pending |= c == u'+' ? Shift : c == u'^' ? Ctrl : Alt;
                continue;
            }
            const unsigned modifiers = held | pending;
            pending = NoModifier;
            if (c == u'(') {
                // An empty group holds its modifiers over no key at all: refused like a
                // modifier at the end.
                const std::size_t before = actions_.size();
                if (depth_ == kMaxGroupDepth)
                    return false; // a text of thousands of "(" must not exhaust the stack
                ++depth_;
                const bool group = Sequence(modifiers, true);
                --depth_;
                if (!group || at_ >= keys_.size() || actions_.size() == before)
                    return false;
                ++at_; // the closing ")"
            } else if (c == u'{') {
                if (!Brace(modifiers))
                    return false;
            } else if (c == u'~' || c == u'\n') {
                if (!Add(Named(NamedKey::Enter, modifiers)))
                    return false;
            } else if (c == u'\t') {
                if (!Add(Named(NamedKey::Tab, modifiers)))
                    return false;
            } else if (c == u'\r') {
                if (!Add(Named(NamedKey::Enter, modifiers)))
                    return false;
            } else if (c == u'}' || c.category() == QChar::Other_Control) {
                return false;
            } else if (!Character(c, modifiers)) {
                return false;
            }
        }
        // Running out of text inside a group means that its ")" is missing; a pending modifier
        // here has no key to apply to.
        return !inGroup && pending == NoModifier;
    }

    // Reads what follows "{": a name or a character, an optional blank and count, and "}".
    bool Brace(unsigned modifiers)
    {
        // "{}}" escapes the closing brace itself, so the content may begin with "}".
        const qsizetype contentStart = at_;
        // For "{}}" the search starts after the first "}", so the content is "}". A bare "{}"
        // therefore finds no close of its own and is refused, or runs on to a later "}" and fails
        // as a name.
        qsizetype close = keys_.indexOf(u'}', keys_.size() > at_ && keys_.at(at_) == u'}' ? at_ + 1 : at_);
        if (close < 0)
            return false;
        const QString content = keys_.mid(contentStart, close - contentStart);
        at_ = close + 1;
        if (content.isEmpty())
            return false;

        QString name = content;
        int repeat = 1;
        const qsizetype blank = content.lastIndexOf(u' ');
        // A blank at index 0 is the key itself, not a separator: "{ }" is one space. In "{  3}"
        // the last blank is at 1, so it is a space pressed 3 times.
        if (blank > 0) {
            const QString count = content.mid(blank + 1);
            // At most five digits, 99999, so toInt below cannot overflow before the limit is
            // checked.
            if (count.isEmpty() || count.size() > 5)
                return false;
            // Checked by hand because toInt would also take a sign, as in "{a -3}".
            for (const QChar digit : count) {
                if (digit < u'0' || digit > u'9')
                    return false;
            }
            repeat = count.toInt();
            if (repeat > kMaxRepeat)
                return false;
            name = content.left(blank);
        }

        KeyStroke action;
        if (const auto key = LookUpName(name)) {
            action = Named(*key, modifiers);
        } else if (name == u"~") {
            // In braces "~" is the character; outside them Sequence reads it as Enter.
            action = Plain(U'~', modifiers);
        } else {
            const char32_t character = SingleCharacter(name);
            if (character == 0)
                return false;
            action = Plain(character, modifiers);
        }
        action.repeat = repeat;
        return Add(action);
    }

    bool Character(QChar c, unsigned modifiers)
    {
        char32_t character = c.unicode();
        // A character beyond U+FFFF comes as two QChars; the second is read here as well, so that
        // Sequence does not meet it alone. Half a pair is refused.
        if (c.isHighSurrogate()) {
            if (at_ >= keys_.size() || !keys_.at(at_).isLowSurrogate())
                return false;
            character = QChar::surrogateToUcs4(c, keys_.at(at_));
            ++at_;
        } else if (c.isLowSurrogate()) {
            return false;
        }
        return Add(Plain(character, modifiers));
    }

    // The one character a brace holds ("{+}", "{é}"), or 0 when it holds more or a control.
    static char32_t SingleCharacter(const QString& text)
    {
        // toUcs4 would turn a lone surrogate into U+FFFD, which would then be typed.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            else if (text.at(i).isSurrogate())
                return 0;
        }
        const auto ucs4 = text.toUcs4();
        // The size test comes first, since front() needs an element. A letter followed by a
        // combining accent is two code points and is refused.
        if (ucs4.size() != 1 || QChar::category(ucs4.front()) == QChar::Other_Control
            || QChar::category(ucs4.front()) == QChar::Other_Surrogate)
            return 0;
        return ucs4.front();
    }

    static KeyStroke Named(NamedKey key, unsigned modifiers)
    {
        KeyStroke action;
        action.kind = KeyStroke::Kind::Named;
        action.key = key;
        action.modifiers = modifiers;
        return action;
    }

    // Leaves `kind` at the default of KeyStroke, which must not be Named, or KeyStringOf would
    // write a key name instead of the character.
    static KeyStroke Plain(char32_t character, unsigned modifiers)
    {
        KeyStroke action;
        action.character = character;
        action.modifiers = modifiers;
        return action;
    }

    bool Add(const KeyStroke& action)
    {
        // Counts repeats, not strokes: "{a 3}b" is 4 presses. Going over the limit fails the whole
        // parse.
        presses_ += action.repeat;
        if (presses_ > kMaxPresses)
            return false;
        actions_.push_back(action);
        return true;
    }

    const QString& keys_;
    qsizetype at_ = 0;
    int depth_ = 0;
    long long presses_ = 0;
    std::vector<KeyStroke> actions_;
};

} // namespace

std::optional<std::vector<KeyStroke>> ParseKeyString(const QString& keys)
{
    return Parser(keys).Run();
}

// Gives the first spelling in the table, so "{INS}" comes back as "INSERT"; empty for a key the
// table lacks.
QString KeyName(NamedKey key)
{
    for (const Name& entry : kNames) {
        if (entry.key == key)
            return QString::fromUtf16(entry.text);
    }
    return {};
}

// Gives 0 for a string that does not parse, just as for one without keys, so 0 alone does not tell
// them apart.
int KeyPresses(const QString& keys)
{
    auto strokes = ParseKeyString(keys);
    return strokes ? KeyStrokes{keys, std::move(*strokes)}.Presses() : 0;
}

// ParseKeyString must be able to read the result: a closing brace becomes "{}}", and Shift with
// Left three times becomes "+{LEFT 3}".
QString KeyStringOf(const std::vector<KeyStroke>& strokes)
{
    // Every key in braces, so that no character needs an escape of its own.
    QString keys;
    for (const KeyStroke& stroke : strokes) {
        if (stroke.modifiers & Shift)
            keys += u'+';
        if (stroke.modifiers & Ctrl)
            keys += u'^';
        if (stroke.modifiers & Alt)
            keys += u'%';
        keys += u'{';
        if (stroke.kind == KeyStroke::Kind::Named)
            keys += KeyName(stroke.key);
        else
            keys += QString::fromUcs4(&stroke.character, 1);
        if (stroke.repeat != 1)
            keys += u' ' + QString::number(stroke.repeat);
        keys += u'}';
    }
    return keys;
}

// Nothing is returned when `keys` does not parse, but an empty string when all presses are
// skipped. `presses` must not be negative, as std::min would then raise a repeat.
std::optional<QString> KeysAfter(const QString& keys, int presses)
{
    const auto strokes = ParseKeyString(keys);
    if (!strokes)
        return std::nullopt;
    std::vector<KeyStroke> rest;
    int skip = presses;
    for (KeyStroke stroke : *strokes) {
        // With "{LEFT 3}{UP 2}" and 4 presses, LEFT uses up 3 and is dropped, UP loses the
        // remaining 1, and "{UP}" is left.
        const int skipped = std::min(skip, stroke.repeat);
        skip -= skipped;
        stroke.repeat -= skipped;
        if (stroke.repeat > 0)
            rest.push_back(stroke);
    }
    return KeyStringOf(rest);
}

} // namespace varno
