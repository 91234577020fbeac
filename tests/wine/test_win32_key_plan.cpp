// The Win32 key plan in the US layout that Wine gives a test: which virtual keys, with which
// modifiers, type a string, and the events of one key in the order one SendInput sends them.

#include "browser_link/KeyNotation.h"
#include "fakes/KeyStringCases.h"
#include "platform/win32/Win32KeyPlan.h"

#include <QStringList>
#include <QTest>

using namespace varno;
using namespace Qt::Literals::StringLiterals;

namespace {

QString VkName(WORD vk)
{
    switch (vk) {
    case VK_SHIFT: return u"Shift"_s;
    case VK_CONTROL: return u"Ctrl"_s;
    case VK_MENU: return u"Alt"_s;
    default: return u"%1"_s.arg(vk, 2, 16, QChar(u'0'));
    }
}

/// A plan as text: "Shift+41", "26e" (extended), "'e9'" (the character itself), "x3" repeats.
QStringList Described(const std::vector<win32::PlannedKey>& plan)
{
    QStringList keys;
    for (const win32::PlannedKey& key : plan) {
        QString text;
        for (WORD modifier : key.modifiers)
            text += VkName(modifier) + u'+';
        if (key.vk != 0) {
            text += VkName(key.vk) + (key.extended ? u"e"_s : QString());
        } else {
            QString units;
            for (wchar_t unit : key.units)
                units += QChar(static_cast<char16_t>(unit));
            text += u'\'' + units + u'\'';
        }
        if (key.repeat != 1)
            text += u" x%1"_s.arg(key.repeat);
        keys << text;
    }
    return keys;
}

std::vector<KeyStroke> Strokes(const QString& keys)
{
    return ParseKeyString(keys).value_or(std::vector<KeyStroke>{});
}

/// The US layout, which Wine gives a test.
HKL UsLayout()
{
    return LoadKeyboardLayoutW(L"00000409", 0);
}

} // namespace

class TestWin32KeyPlan final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plansTheKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("capsLocked");
        QTest::addColumn<QStringList>("plan");
        QTest::newRow("letters and a digit") << u"ab1"_s << false << QStringList{u"41"_s, u"42"_s, u"31"_s};
        QTest::newRow("a capital takes Shift") << u"Ab"_s << false << QStringList{u"Shift+41"_s, u"42"_s};
        QTest::newRow("Caps Lock on turns the letters") << u"Ab1"_s << true << QStringList{u"41"_s, u"Shift+42"_s, u"31"_s};
        QTest::newRow("a Caps Lock in the string turns what follows")
            << u"a{CAPSLOCK}a"_s << false << QStringList{u"41"_s, u"14"_s, u"Shift+41"_s};
        QTest::newRow("named keys, extended where the keyboard has them twice")
            << u"{UP}{PGDN}{ENTER}"_s << false << QStringList{u"26e"_s, u"22e"_s, u"0d"_s};
        QTest::newRow("a repeat count") << u"{LEFT 3}"_s << false << QStringList{u"25e x3"_s};
        QTest::newRow("Ctrl and Alt") << u"^c%f"_s << false << QStringList{u"Ctrl+43"_s, u"Alt+46"_s};
        QTest::newRow("Shift on a symbol") << u"?"_s << false << QStringList{u"Shift+bf"_s};
        QTest::newRow("characters the layout lacks go as themselves")
            << u"é€"_s << false << QStringList{u"'é'"_s, u"'€'"_s};
        QTest::newRow("beyond the BMP, as a surrogate pair") << u"😀"_s << false << QStringList{u"'😀'"_s};
    }
    void plansTheKeys()
    {
        QFETCH(QString, keys);
        QFETCH(bool, capsLocked);
        QFETCH(QStringList, plan);
        const auto planned = win32::PlanKeys(Strokes(keys), UsLayout(), capsLocked);
        QVERIFY(planned);
        QCOMPARE(Described(*planned), plan);
    }

    // The plan read as the US layout types it, Caps Lock toggled by each VK_CAPITAL: what a
    // receiver reads, as the X11 sender's peer reads it.
    void lettersKeepTheirCaseWhateverCapsLockSays_data() { cases::AddCapsLockRows(); }
    void lettersKeepTheirCaseWhateverCapsLockSays()
    {
        const cases::CapsLockRow row = cases::FetchCapsLockRow();
        const HKL us = UsLayout();
        const auto planned = win32::PlanKeys(Strokes(row.keys), us, row.lockedBefore);
        QVERIFY(planned);
        bool locked = row.lockedBefore;
        QStringList received;
        for (const win32::PlannedKey& key : *planned) {
            for (int press = 0; press < key.repeat; ++press) {
                if (key.vk == VK_CAPITAL) {
                    received << u"Caps_Lock"_s;
                    locked = !locked;
                    continue;
                }
                QVERIFY(key.vk != 0);
                BYTE state[256] = {};
                for (WORD modifier : key.modifiers)
                    state[modifier] = 0x80;
                state[VK_CAPITAL] = locked ? 0x01 : 0x00;
                wchar_t text[4] = {};
                const int units = ToUnicodeEx(key.vk, MapVirtualKeyExW(key.vk, MAPVK_VK_TO_VSC, us), state, text, 4, 0, us);
                QVERIFY(units > 0);
                received << QString::fromWCharArray(text, units);
            }
        }
        QCOMPARE(received, row.typed);
        QCOMPARE(locked, row.lockedAfter);
    }

    // One key's events: its modifiers down in order, the key down and up, the modifiers up
    // last pressed first; a character as itself, its units down then up.
    void oneKeysEventsGoTogether_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("a plain key") << u"a"_s << QStringList{u"41 down"_s, u"41 up"_s};
        QTest::newRow("Ctrl and Alt around a key")
            << u"^%a"_s << QStringList{u"Ctrl down"_s, u"Alt down"_s, u"41 down"_s, u"41 up"_s, u"Alt up"_s, u"Ctrl up"_s};
        QTest::newRow("a surrogate pair") << u"😀"_s
                                          << QStringList{u"d83d down"_s, u"de00 down"_s, u"d83d up"_s, u"de00 up"_s};
    }
    void oneKeysEventsGoTogether()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, events);
        const HKL us = LoadKeyboardLayoutW(L"00000409", 0);
        const auto planned = win32::PlanKeys(Strokes(keys), us, false);
        QVERIFY(planned && planned->size() == 1);
        QStringList described;
        for (const INPUT& input : win32::KeyEvents(planned->front())) {
            QCOMPARE(input.type, static_cast<DWORD>(INPUT_KEYBOARD));
            const bool up = (input.ki.dwFlags & KEYEVENTF_KEYUP) != 0;
            const bool unicode = (input.ki.dwFlags & KEYEVENTF_UNICODE) != 0;
            const QString key = unicode ? u"%1"_s.arg(input.ki.wScan, 4, 16, QChar(u'0')) : VkName(input.ki.wVk);
            described << key + (up ? u" up"_s : u" down"_s);
            // A virtual key carries its scan code too, for programs that read only that.
            QVERIFY(unicode || input.ki.wScan != 0);
        }
        QCOMPARE(described, events);
    }

    void unplannableSendsNothing()
    {
        KeyStroke nul;
        nul.character = 0;
        KeyStroke half;
        half.character = 0xd800;
        QVERIFY(!win32::PlanKeys({nul}, nullptr, false));
        QVERIFY(!win32::PlanKeys({half}, nullptr, false));
    }
};

QTEST_GUILESS_MAIN(TestWin32KeyPlan)
#include "test_win32_key_plan.moc"
