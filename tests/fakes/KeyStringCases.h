#pragma once

// The key strings both desktops are tested on alike: X11's sender types them into the test
// peer, and the Win32 plan is read as the receiver's layout types it.

#include <QStringList>
#include <QTest>

namespace varno::cases {

/// What a receiver reads of `text`: each character on its own.
inline QStringList Typed(const QString& text)
{
    QStringList keys;
    for (char32_t character : text.toUcs4())
        keys << QString::fromUcs4(&character, 1);
    return keys;
}

/// Letters keep their case whatever Caps Lock says. Columns: `lockedBefore` (Caps Lock as the
/// user left it), `keys`, `typed` (what the receiver reads: each character, "Caps_Lock" for
/// that key) and `lockedAfter`.
inline void AddCapsLockRows()
{
    const QString caps = QStringLiteral("Caps_Lock");
    QTest::addColumn<bool>("lockedBefore");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("lockedAfter");
    QTest::newRow("locked by the user after the sender started")
        << true << QStringLiteral("aB 1!") << Typed(QStringLiteral("aB 1!")) << true;
    QTest::newRow("toggled by the string itself")
        << false << QStringLiteral("{CAPSLOCK}aB{CAPSLOCK}cD")
        << QStringList{caps} + Typed(QStringLiteral("aB")) + QStringList{caps} + Typed(QStringLiteral("cD")) << false;
    QTest::newRow("the user's lock undone by the string")
        << true << QStringLiteral("{capslock}aB") << QStringList{caps} + Typed(QStringLiteral("aB")) << false;
}

/// The current row of that table.
struct CapsLockRow {
    bool lockedBefore = false;
    QString keys;
    QStringList typed;
    bool lockedAfter = false;
};
inline CapsLockRow FetchCapsLockRow()
{
    QFETCH(bool, lockedBefore);
    QFETCH(QString, keys);
    QFETCH(QStringList, typed);
    QFETCH(bool, lockedAfter);
    return {lockedBefore, keys, typed, lockedAfter};
}

/// Strings the notation refuses whole, so that no key of them goes out. Column: `keys`.
inline void AddMalformedRows()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("unclosed brace") << QStringLiteral("ab{UP");
    QTest::newRow("unknown key name") << QStringLiteral("ab{NOPE}");
    QTest::newRow("modifier without a key") << QStringLiteral("ab%");
    QTest::newRow("count beyond the limit") << QStringLiteral("{UP 1001}");
    QTest::newRow("unclosed group") << QStringLiteral("+(ab");
}

} // namespace varno::cases
