/*
 * Checks the notation for keystrokes: how ParseKeyString turns a string into key actions, and how
 * KeyName and KeysAfter turn keys back into strings. Render flattens the parsed actions into one
 * line of text, so a table row can state a whole result, modifiers and repeats included, as a
 * short string. A malformed string must fail as a whole, with no part of it returned. The last two
 * tests go the other way and parse the strings produced, since these must mean the same keys
 * again.
 */
#include "browser_link/KeyNotation.h"

#include <QStringList>
#include <QTest>

using namespace varno;

namespace {

// The actions as one line: "<DOWN>*20", "A-a", "S-C-<F10>", a character as itself, "-" when
// the parse fails.
QString Render(const QString& keys)
{
    // A failed parse and an empty list differ: the first renders as "-", the second as an empty
    // string. A minus typed alone would also render as "-", so the keypad row tests it among other
    // keys.
    const auto actions = ParseKeyString(keys);
    if (!actions)
        return QStringLiteral("-");
    QStringList parts;
    for (const KeyStroke& action : *actions) {
        QString part;
        // The prefixes come in the fixed order S, C, A, whatever order the string had, so expected
        // texts must use that order too.
        if (action.modifiers & Shift)
            part += QStringLiteral("S-");
        if (action.modifiers & Ctrl)
            part += QStringLiteral("C-");
        if (action.modifiers & Alt)
            part += QStringLiteral("A-");
        // Named keys stand in angle brackets, which keeps the key <ADD> apart from the character
        // +. A character is held as a full code point, so one beyond the BMP is still a single
        // action.
        if (action.kind == KeyStroke::Kind::Named)
            part += u'<' + KeyName(action.key) + u'>';
        else
            part += QString::fromUcs4(&action.character, 1);
        if (action.repeat != 1)
            part += u'*' + QString::number(action.repeat);
        parts << part;
    }
    // A blank that is itself a key ends up between two separators, so "N 3" renders as N, three
    // blanks, 3.
    return parts.join(u' ');
}

} // namespace

class TestKeyNotation final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows cover the plain key names first, then modifiers and groups, then escapes and last
    // the strings that must fail. A row expecting "-" asserts failure of the whole string.
    void parses_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");

        // Every key string the program sends.
        for (const char* name : {"UP", "DOWN", "LEFT", "RIGHT"}) {
            const QString key = QString::fromLatin1(name);
            QTest::addRow("{%s}", name) << u'{' + key + u'}' << u'<' + key + u'>';
            for (const int count : {2, 20, 50, 60})
                QTest::addRow("{%s %d}", name, count)
                    << QStringLiteral("{%1 %2}").arg(key).arg(count)
                    << QStringLiteral("<%1>*%2").arg(key).arg(count);
        }
        QTest::newRow("{PGUP 6}") << QStringLiteral("{PGUP 6}") << QStringLiteral("<PGUP>*6");
        QTest::newRow("{PGDN 6}") << QStringLiteral("{PGDN 6}") << QStringLiteral("<PGDN>*6");
        QTest::newRow("{INSERT}") << QStringLiteral("{INSERT}") << QStringLiteral("<INSERT>");
        QTest::newRow("{DELETE}") << QStringLiteral("{DELETE}") << QStringLiteral("<DELETE>");
        QTest::newRow("{ENTER}") << QStringLiteral("{ENTER}") << QStringLiteral("<ENTER>");
        QTest::newRow("{F10}") << QStringLiteral("{F10}") << QStringLiteral("<F10>");
        QTest::newRow("{F11}") << QStringLiteral("{F11}") << QStringLiteral("<F11>");
        QTest::newRow("t") << QStringLiteral("t") << QStringLiteral("t");
        QTest::newRow("{Down} is {DOWN}") << QStringLiteral("{Down}") << QStringLiteral("<DOWN>");
        QTest::newRow("names in any case") << QStringLiteral("{pgUp 2}{f11}{eNtEr}")
                                           << QStringLiteral("<PGUP>*2 <F11> <ENTER>");
        QTest::newRow("%a is Alt+A") << QStringLiteral("%a") << QStringLiteral("A-a");
        QTest::newRow("location text")
            << QStringLiteral("32034N 32485E 45") << QStringLiteral("3 2 0 3 4 N   3 2 4 8 5 E   4 5");

        // The other names: once, and repeated in lower case; an alias gives the key's first name.
        const std::pair<const char*, const char*> names[] = {
            {"BACKSPACE", "BACKSPACE"}, {"BS", "BACKSPACE"}, {"BKSP", "BACKSPACE"},
            {"BREAK", "BREAK"},         {"CAPSLOCK", "CAPSLOCK"}, {"DEL", "DELETE"},
            {"ESC", "ESC"},             {"ESCAPE", "ESC"},        {"HELP", "HELP"},
            {"HOME", "HOME"},           {"END", "END"},           {"INS", "INSERT"},
            {"NUMLOCK", "NUMLOCK"},     {"PRTSC", "PRTSC"},       {"SCROLLLOCK", "SCROLLLOCK"},
            {"TAB", "TAB"},             {"ADD", "ADD"},           {"SUBTRACT", "SUBTRACT"},
            {"MULTIPLY", "MULTIPLY"},   {"DIVIDE", "DIVIDE"},
        };
        for (const auto& [written, name] : names) {
            const QString key = QString::fromLatin1(written);
            const QString expected = u'<' + QString::fromLatin1(name) + u'>';
            QTest::addRow("{%s}", written) << u'{' + key + u'}' << expected;
            // The lower-case form and the repeat are combined in one row, so a name has to be
            // matched without regard to case even when a count follows it.
            QTest::addRow("{%s 3} in lower case", written)
                << u'{' + key.toLower() + QStringLiteral(" 3}") << expected + QStringLiteral("*3");
        }
        // F1 to F16 is the full range; the rows for F0 and F17 further down pin both ends.
        for (int number = 1; number <= 16; ++number) {
            const QString key = QStringLiteral("F%1").arg(number);
            QTest::addRow("{F%d}", number) << u'{' + key + u'}' << u'<' + key + u'>';
            QTest::addRow("{f%d 2}", number) << u'{' + key.toLower() + QStringLiteral(" 2}")
                                             << u'<' + key + QStringLiteral(">*2");
        }
        // The plus needs braces to be typed as a character because bare it holds Shift, while
        // minus, star and slash have no such meaning and stand alone.
        QTest::newRow("keypad names are keys, not characters")
            << QStringLiteral("{ADD}{+}{SUBTRACT}-{MULTIPLY}*{DIVIDE}/")
            << QStringLiteral("<ADD> + <SUBTRACT> - <MULTIPLY> * <DIVIDE> /");
        QTest::newRow("modifier on a lock key") << QStringLiteral("+{CapsLock}")
                                                << QStringLiteral("S-<CAPSLOCK>");

        // Modifiers, Enter and groups.
        QTest::newRow("+ holds Shift") << QStringLiteral("+a") << QStringLiteral("S-a");
        QTest::newRow("^ holds Ctrl") << QStringLiteral("^c") << QStringLiteral("C-c");
        QTest::newRow("modifiers combine") << QStringLiteral("+^%{F10}")
                                           << QStringLiteral("S-C-A-<F10>");
        QTest::newRow("modifier for one key only") << QStringLiteral("+ab")
                                                   << QStringLiteral("S-a b");
        // The modifier and the count stay together in one action; the run is not split into three.
        QTest::newRow("modifier on a repeated key") << QStringLiteral("+{RIGHT 3}")
                                                    << QStringLiteral("S-<RIGHT>*3");
        QTest::newRow("~ is Enter") << QStringLiteral("hi~") << QStringLiteral("h i <ENTER>");
        QTest::newRow("group") << QStringLiteral("+(ab)c") << QStringLiteral("S-a S-b c");
        // Modifiers of nested groups add up: a has Ctrl from the outer group, b has that and the
        // Alt of the inner one.
        QTest::newRow("nested groups") << QStringLiteral("^(a%(b))")
                                       << QStringLiteral("C-a C-A-b");
        // Shows what unescaped chat text turns into. The percent sign takes the blank after it as
        // its key, giving "A- ", and the plus takes the next blank, giving "S- ". Text meant
        // literally has to use the brace escapes.
        QTest::newRow("chat line with percent and plus")
            << QStringLiteral("50% + more") << QStringLiteral("5 0 A-  S-  m o r e");
        QTest::newRow("line feed is Enter") << QStringLiteral("a\nb") << QStringLiteral("a <ENTER> b");
        // The pair counts as one line break; pressing Enter for each half would send an empty
        // line.
        QTest::newRow("CRLF is one Enter") << QStringLiteral("a\r\nb") << QStringLiteral("a <ENTER> b");
        QTest::newRow("lone CR is Enter") << QStringLiteral("a\rb") << QStringLiteral("a <ENTER> b");
        QTest::newRow("tab") << QStringLiteral("\t") << QStringLiteral("<TAB>");
        // Having nothing to type is a success with no actions, unlike the malformed strings, which
        // give no list at all.
        QTest::newRow("empty string sends nothing") << QString() << QString();

        // Brace escapes, so any text can be typed.
        QTest::newRow("{+}") << QStringLiteral("{+}") << QStringLiteral("+");
        QTest::newRow("{%}") << QStringLiteral("{%}") << QStringLiteral("%");
        QTest::newRow("{^}") << QStringLiteral("{^}") << QStringLiteral("^");
        QTest::newRow("{~}") << QStringLiteral("{~}") << QStringLiteral("~");
        QTest::newRow("{(}") << QStringLiteral("{(}") << QStringLiteral("(");
        QTest::newRow("{)}") << QStringLiteral("{)}") << QStringLiteral(")");
        QTest::newRow("{{}") << QStringLiteral("{{}") << QStringLiteral("{");
        // The character right after the opening brace is the key even when it is a closing brace,
        // provided another closing brace follows. So "{}}" types one brace, while "{}" and
        // "{}{DOWN}" below are malformed.
        QTest::newRow("{}}") << QStringLiteral("{}}") << QStringLiteral("}");
        QTest::newRow("escapes in a row") << QStringLiteral("{{}{}}{+}")
                                          << QStringLiteral("{ } +");
        QTest::newRow("escaped character repeated") << QStringLiteral("{+ 3}")
                                                    << QStringLiteral("+*3");
        QTest::newRow("modifier on an escape") << QStringLiteral("+{%}") << QStringLiteral("S-%");
        QTest::newRow("non-ASCII letters") << QStringLiteral("é€ß") << QStringLiteral("é € ß");
        QTest::newRow("character beyond the BMP") << QStringLiteral("\U0001F600")
                                                  << QStringLiteral("\U0001F600");
        // The limit itself is allowed; the row with 1001 shows that the next number is not.
        QTest::newRow("largest repeat") << QStringLiteral("{UP 1000}") << QStringLiteral("<UP>*1000");

        // Malformed: nothing at all.
        QTest::newRow("unclosed brace") << QStringLiteral("ab{DOWN") << QStringLiteral("-");
        QTest::newRow("lone opening brace") << QStringLiteral("{") << QStringLiteral("-");
        QTest::newRow("stray closing brace") << QStringLiteral("a}") << QStringLiteral("-");
        QTest::newRow("empty braces") << QStringLiteral("{}") << QStringLiteral("-");
        QTest::newRow("empty braces before a key") << QStringLiteral("{}{DOWN}") << QStringLiteral("-");
        QTest::newRow("unknown name") << QStringLiteral("{DOWNN}") << QStringLiteral("-");
        QTest::newRow("no F17") << QStringLiteral("{F17}") << QStringLiteral("-");
        QTest::newRow("no F0") << QStringLiteral("{F0}") << QStringLiteral("-");
        QTest::newRow("name with a blank inside") << QStringLiteral("{CAPS LOCK}") << QStringLiteral("-");
        QTest::newRow("unknown name after good keys") << QStringLiteral("{UP}{FOO}")
                                                      << QStringLiteral("-");
        QTest::newRow("repeat over the limit") << QStringLiteral("{UP 1001}") << QStringLiteral("-");
        // This number doesn't fit in 32 bits. It must be refused like 1001, not wrap round into a
        // count that looks valid.
        QTest::newRow("absurd repeat") << QStringLiteral("{UP 99999999999}") << QStringLiteral("-");
        QTest::newRow("negative repeat") << QStringLiteral("{UP -5}") << QStringLiteral("-");
        QTest::newRow("repeat not a number") << QStringLiteral("{UP x}") << QStringLiteral("-");
        // Exactly one blank separates the name from its count: none after it fails here, and a
        // second blank fails in the next row.
        QTest::newRow("blank without repeat") << QStringLiteral("{UP }") << QStringLiteral("-");
        QTest::newRow("two blanks before repeat") << QStringLiteral("{UP  5}") << QStringLiteral("-");
        // Each run is within its own limit of 1000, but 101 of them make 101000 presses, so the
        // total has to be checked as well as the single counts.
        QTest::newRow("too many presses in all")
            << QStringLiteral("{UP 1000}").repeated(101) << QStringLiteral("-");
        // A modifier needs a key after it. The end of the string doesn't count as one, nor does
        // the closing parenthesis of a group two rows further on.
        QTest::newRow("dangling shift") << QStringLiteral("ab+") << QStringLiteral("-");
        QTest::newRow("dangling alt") << QStringLiteral("%") << QStringLiteral("-");
        QTest::newRow("dangling ctrl") << QStringLiteral("^") << QStringLiteral("-");
        QTest::newRow("modifier before the close of a group") << QStringLiteral("(a+)")
                                                              << QStringLiteral("-");
        QTest::newRow("empty group") << QStringLiteral("+()") << QStringLiteral("-");
        QTest::newRow("unclosed group") << QStringLiteral("+(ab") << QStringLiteral("-");
        QTest::newRow("stray closing parenthesis") << QStringLiteral("ab)") << QStringLiteral("-");
        // The parentheses balance, so depth alone is the reason to refuse. A parser that called
        // itself for each level without a bound could use up the stack here.
        QTest::newRow("groups nested absurdly deep")
            << QString(100000, u'(') + u'a' + QString(100000, u')') << QStringLiteral("-");
        // Half of a surrogate pair is no character, so there is no code point to send. Both halves
        // are tested, bare and also inside braces.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << QStringLiteral("-");
        QTest::newRow("lone low surrogate") << QStringLiteral("a") + QChar(0xDE00)
                                            << QStringLiteral("-");
        QTest::newRow("lone surrogate in braces") << u'{' + QChar(0xD83D) + u'}'
                                                  << QStringLiteral("-");
        // Tab, CR and LF have keys of their own, but other control characters don't and are
        // refused, in braces too: the raw escape character is not another way to write {ESC}.
        QTest::newRow("control character") << QStringLiteral("a\x01") << QStringLiteral("-");
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << QStringLiteral("-");
        QTest::newRow("control character in braces") << QStringLiteral("{\x1b}")
                                                     << QStringLiteral("-");
    }
    void parses()
    {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QCOMPARE(Render(keys), expected);
    }

    void namesEveryKeyForItsParse()
    {
        // A key named by KeyName must parse back to itself, or a sender building strings from
        // names would type something else.
        for (int k = int(NamedKey::Up); k <= int(NamedKey::F16); ++k) {
            const auto key = static_cast<NamedKey>(k);
            const auto actions = ParseKeyString(u'{' + KeyName(key) + u'}');
            // The order matters: front() may be called only once the parse has succeeded and given
            // exactly one action.
            QVERIFY2(actions && actions->size() == 1 && actions->front().key == key,
                     qPrintable(KeyName(key)));
        }
    }

    // The rest of a string cut short types exactly what the string had still to type.
    void keysAfterGivesTheRest_data()
    {
        // The rest is not a piece cut from the input but a new string in one standard form:
        // characters in braces, groups dissolved, each key with its own modifiers.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("rest");
        // The count is in presses, not in actions: 5 of 20 are done, so the same run goes on with
        // 15.
        QTest::newRow("into a run") << "{RIGHT 20}" << 5 << "{RIGHT 15}";
        QTest::newRow("whole run") << "{RIGHT 20}x" << 20 << "{x}";
        QTest::newRow("nothing sent") << "ab" << 0 << "{a}{b}";
        // When nothing is left the result is an empty string, which parses without error, and not
        // a failure.
        QTest::newRow("all sent") << "ab" << 2 << "";
        // One press uses up Shift+a. The group can't be kept with a part missing, so b carries its
        // Shift itself, and Alt+c follows unchanged.
        QTest::newRow("modifiers kept") << "+(ab)%c" << 1 << "+{b}%{c}";
        QTest::newRow("reserved characters") << "a{+}{}}~" << 1 << "{+}{}}{ENTER}";
    }
    void keysAfterGivesTheRest()
    {
        QFETCH(QString, keys);
        QFETCH(int, presses);
        QFETCH(QString, rest);
        const auto after = KeysAfter(keys, presses);
        // Must pass before the optional is read below; a failed check leaves the test function at
        // once.
        QVERIFY(after);
        QCOMPARE(*after, rest);
        const auto whole = ParseKeyString(keys);
        // The rest has to be valid input again, since a sender would pass it on as a new string.
        // Its presses and those already made must add up to the whole: 15 + 5 = 20 in the first
        // row.
        const auto tail = ParseKeyString(*after);
        QVERIFY(tail);
        QCOMPARE(KeyPresses(*after), KeyPresses(keys) - presses);
        QVERIFY(whole);
    }
};

// Only strings are handled, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestKeyNotation)
#include "test_key_notation.moc"
