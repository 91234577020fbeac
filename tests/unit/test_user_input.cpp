/*
 * Checks which input events count as an act of the user, and that the fake input source behaves by
 * the same rules. The first test is a table: Input builds an event from short trait words, and
 * UserActionOf judges it together with whether we hold Escape. The second takes one FakeUserInput
 * from before Begin until after End and drains its actions with Take.
 */
#include "fakes/FakeDesktop.h"
#include "platform/UserInput.h"

#include <QTest>

using namespace varno;
using namespace varno::test;

// Both types are columns of the table below, and the macro must stand at global scope.
Q_DECLARE_METATYPE(varno::UserAction)
Q_DECLARE_METATYPE(varno::InputEvent)

namespace {

using Kind = InputEvent::Kind;

// Makes an event of the given kind with the named flags set. A word other than the four compared
// below changes nothing, so a row must spell them exactly.
InputEvent Input(Kind kind, std::initializer_list<const char*> traits = {})
{
    InputEvent event{kind};
    for (const char* trait : traits) {
        const QByteArray name(trait);
        // The flags are or-ed in because every word passes all four lines: with {"escape", "own"},
        // a plain assignment would clear escape again on the second pass.
        event.fromOwnKeys |= name == "own";
        event.escape |= name == "escape";
        event.throughEscapeHold |= name == "hold";
        event.inOwnWindow |= name == "ownWindow";
    }
    return event;
}

} // namespace

// Which input of the desktop's is the user's touch: a press of the user's own, outside our
// windows for the pointer; Escape held by us counts once, as the Stop it stands for.
class TestUserInput final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void actionOfAnEvent_data()
    {
        QTest::addColumn<InputEvent>("event");
        QTest::addColumn<bool>("escapeHeld");
        QTest::addColumn<UserAction>("action");

        QTest::newRow("a key of the user's") << Input(Kind::KeyDown) << true << UserAction::Key;
        QTest::newRow("a key of our own sender") << Input(Kind::KeyDown, {"own"}) << true << UserAction::Nothing;
        QTest::newRow("the release of a key held from before") << Input(Kind::KeyUp) << true << UserAction::Nothing;
        QTest::newRow("Escape passing by while we hold it")
            << Input(Kind::KeyDown, {"escape"}) << true << UserAction::Nothing;
        QTest::newRow("Escape through our hold") << Input(Kind::KeyDown, {"escape", "hold"}) << true << UserAction::Escape;
        // The same event as in "Escape passing by", but without our hold there is no second report
        // to wait for, so it counts as an ordinary key.
        QTest::newRow("Escape of the user's that another program holds: it reached the browser")
            << Input(Kind::KeyDown, {"escape"}) << false << UserAction::Key;
        QTest::newRow("our own Escape let through") << Input(Kind::KeyDown, {"escape", "own"}) << false << UserAction::Nothing;
        // The hold is for Escape alone; another key reported through it is not taken for a Stop.
        QTest::newRow("another key through the hold") << Input(Kind::KeyDown, {"hold"}) << true << UserAction::Nothing;
        QTest::newRow("a click into the browser") << Input(Kind::ButtonDown) << true << UserAction::Click;
        QTest::newRow("a click on our own window (Stop, CW, Pick)")
            << Input(Kind::ButtonDown, {"ownWindow"}) << true << UserAction::Nothing;
        QTest::newRow("a button let go") << Input(Kind::ButtonUp) << true << UserAction::Nothing;
        QTest::newRow("the pointer moved") << Input(Kind::PointerMotion) << true << UserAction::Nothing;
    }

    void actionOfAnEvent()
    {
        QFETCH(InputEvent, event);
        QFETCH(bool, escapeHeld);
        QFETCH(UserAction, action);
        QCOMPARE(UserActionOf(event, escapeHeld), action);
    }

    // The fake plays the user as the desktop reports: only while watched, one action per press,
    // in the order they came.
    void fakeTellsWhatTheUserDid()
    {
        EventLog log;
        FakeUserInput input(log);
        input.UserPressesKey();
        input.Begin();
        QVERIFY(input.escapeHeld);
        QCOMPARE(input.Take(), UserAction::Nothing); // before the watch: forgotten
        // None of these three may leave an action behind, or the Take after them would return it.
        input.UserMovesPointer();
        input.OwnKeyPasses();
        input.UserClicks(true);
        QCOMPARE(input.Take(), UserAction::Nothing);
        input.UserPressesKey(true);
        input.UserClicks();
        input.UserPressesKey();
        // Take removes what it returns: three presses need three calls, and the fourth finds
        // nothing.
        QCOMPARE(input.Take(), UserAction::Escape);
        QCOMPARE(input.Take(), UserAction::Click);
        QCOMPARE(input.Take(), UserAction::Key);
        QCOMPARE(input.Take(), UserAction::Nothing);
        input.HoldEscape(false);
        input.OwnKeyPasses(true);
        QCOMPARE(input.Take(), UserAction::Nothing);
        input.End();
        QVERIFY(!input.escapeHeld);
        // After End the fake is as deaf as it was before Begin.
        input.UserPressesKey();
        QCOMPARE(input.Take(), UserAction::Nothing);
    }
};

QTEST_GUILESS_MAIN(TestUserInput)
#include "test_user_input.moc"
