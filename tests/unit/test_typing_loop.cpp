#include "platform/TypingLoop.h"

#include <QStringList>
#include <QTest>

#include <chrono>
#include <vector>

using namespace varno;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

/// How a backend's plan presses a key's modifiers: X11 presses each before the key (the loop
/// holds them down a moment), Win32 sends them with the key in one SendInput.
enum class PlanStyle { X11, Win32 };

struct FakeStroke {
    int repeat = 1;
    bool modified = false;
};

/// The system's half over a scripted desktop: records every call as a line.
class FakePresser final : public KeyPresser {
public:
    FakePresser(PlanStyle style, std::vector<FakeStroke> strokes) : style_(style), strokes_(std::move(strokes)) {}

    QStringList calls;
    /// The target has the focus before the first key.
    bool targetAtStart = true;
    /// The focus leaves before the press of this key (counted from 0), -1: never.
    int focusLeavesAt = -1;
    /// Stroke that cannot be readied (no spare keycode to borrow), -1: none.
    int unreadyStroke = -1;
    /// The user holds a modifier for this many looks (-1: for ever).
    int modifierLooks = 0;
    bool deferPauses = false;
    std::chrono::microseconds deferred{};
    int keysDown = 0;
    std::function<void(int)> onPress;

    std::size_t Strokes() const override { return strokes_.size(); }
    int Repeat(std::size_t index) const override { return strokes_[index].repeat; }
    bool Ready(std::size_t index) override { return static_cast<int>(index) != unreadyStroke; }
    bool TargetHolds() override { return targetAtStart; }
    PressResult PressModifiers(std::size_t index) override
    {
        if (!strokes_[index].modified || style_ == PlanStyle::Win32)
            return PressResult::Nothing;
        if (FocusGone())
            return PressResult::Refused;
        calls << QStringLiteral("modifiers");
        modifiersDown_ = true;
        return PressResult::Pressed;
    }
    PressResult PressKey(std::size_t index) override
    {
        if (FocusGone())
            return PressResult::Refused;
        if (onPress)
            onPress(keysDown);
        const bool withModifiers = strokes_[index].modified && style_ == PlanStyle::Win32;
        calls << QStringLiteral("key %1%2").arg(index).arg(withModifiers ? QStringLiteral(" with modifiers") : QString());
        ++keysDown;
        return PressResult::Pressed;
    }
    void ReleaseKey(std::size_t index) override
    {
        calls << QStringLiteral("up %1").arg(index);
        ReleaseAll();
    }
    void ReleaseAll() override
    {
        if (modifiersDown_)
            calls << QStringLiteral("modifiers up");
        modifiersDown_ = false;
    }
    bool UserHoldsModifier() override
    {
        if (modifierLooks == 0)
            return false;
        if (modifierLooks > 0)
            --modifierLooks;
        return true;
    }
    bool DeferPause(std::chrono::microseconds length) override
    {
        if (deferPauses)
            deferred += length;
        return deferPauses;
    }
    void AwaitReceiver() override { calls << QStringLiteral("await"); }
    SendOutcome FocusRefusal(int keysSent) override
    {
        calls << QStringLiteral("refusal %1").arg(keysSent);
        SendOutcome outcome = SendOutcome::Failed(SendOutcome::Result::FocusLeft, keysSent);
        outcome.focusTitle = QStringLiteral("xterm");
        return outcome;
    }
    void Finish() override { calls << QStringLiteral("finish"); }

private:
    bool FocusGone() const { return focusLeavesAt >= 0 && keysDown >= focusLeavesAt; }

    PlanStyle style_;
    std::vector<FakeStroke> strokes_;
    bool modifiersDown_ = false;
};

/// "a", "A" (a modifier), "{RIGHT 3}": five presses.
std::vector<FakeStroke> ThreeStrokes()
{
    return {{1, false}, {1, true}, {3, false}};
}

} // namespace

Q_DECLARE_METATYPE(PlanStyle)

class TestTypingLoop final : public QObject {
    Q_OBJECT

private:
    static void AddStyleRows(const char* name)
    {
        QTest::newRow(qPrintable(QStringLiteral("%1, X11 plan").arg(QLatin1StringView(name)))) << PlanStyle::X11;
        QTest::newRow(qPrintable(QStringLiteral("%1, Win32 plan").arg(QLatin1StringView(name)))) << PlanStyle::Win32;
    }

private Q_SLOTS:
    void everyKeyGoesOutInOrder_data()
    {
        QTest::addColumn<PlanStyle>("style");
        AddStyleRows("three strokes");
    }
    // Each key alone with its own modifiers, released before the next; with wait the receiver
    // is heard from at the end, and the typing always ends with its system's finish.
    void everyKeyGoesOutInOrder()
    {
        QFETCH(PlanStyle, style);
        TypingLoop loop;
        loop.SetPacing(kUnpacedKeys);
        FakePresser presser(style, ThreeStrokes());
        const SendOutcome outcome = loop.Type(presser, true);
        QVERIFY(outcome.Delivered());
        QCOMPARE(outcome.keysSent, 5);
        const QStringList middle = style == PlanStyle::X11
                                       ? QStringList{u"modifiers"_s, u"key 1"_s, u"up 1"_s, u"modifiers up"_s}
                                       : QStringList{u"key 1 with modifiers"_s, u"up 1"_s};
        const QStringList expected = QStringList{u"key 0"_s, u"up 0"_s} + middle
                                     + QStringList{u"key 2"_s, u"up 2"_s, u"key 2"_s, u"up 2"_s, u"key 2"_s,
                                                   u"up 2"_s, u"await"_s, u"finish"_s};
        QCOMPARE(presser.calls, expected);
    }

    void cutStringsSayWhy_data()
    {
        QTest::addColumn<PlanStyle>("style");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("keysSent");
        QTest::addColumn<bool>("refusalAsked");
        QTest::addColumn<bool>("ownProgram");
        const auto focus = static_cast<int>(SendOutcome::Result::FocusLeft);
        const auto malformed = static_cast<int>(SendOutcome::Result::Malformed);
        for (const PlanStyle style : {PlanStyle::X11, PlanStyle::Win32}) {
            const QString plan = style == PlanStyle::X11 ? u", X11 plan"_s : u", Win32 plan"_s;
            QTest::newRow(qPrintable(u"target gone before the first key"_s + plan))
                << style << u"no target"_s << focus << 0 << true << false;
            QTest::newRow(qPrintable(u"focus leaves before the fourth key"_s + plan))
                << style << u"focus at 3"_s << focus << 3 << true << false;
            QTest::newRow(qPrintable(u"focus leaves before the modified key"_s + plan))
                << style << u"focus at 1"_s << focus << 1 << true << false;
            QTest::newRow(qPrintable(u"a stroke that cannot be readied"_s + plan))
                << style << u"unready 2"_s << malformed << 2 << false << false;
            QTest::newRow(qPrintable(u"the user's input makes the string give way"_s + plan))
                << style << u"give way"_s << focus << 2 << false << true;
        }
    }
    // Where a string is cut, the keys sent so far are counted, whatever is down comes up, and
    // the focus refusal is asked of the system only when the focus was the reason.
    void cutStringsSayWhy()
    {
        QFETCH(PlanStyle, style);
        QFETCH(QString, fault);
        QFETCH(int, result);
        QFETCH(int, keysSent);
        QFETCH(bool, refusalAsked);
        QFETCH(bool, ownProgram);
        TypingLoop loop;
        loop.SetPacing({0us, 6000us}); // a pass of the event loop before every key
        FakePresser presser(style, ThreeStrokes());
        int passes = 0;
        if (fault == u"no target")
            presser.targetAtStart = false;
        else if (fault.startsWith(u"focus at "))
            presser.focusLeavesAt = fault.mid(9).toInt();
        else if (fault.startsWith(u"unready "))
            presser.unreadyStroke = fault.mid(8).toInt();
        loop.SetBetweenKeys([&] { return fault == u"give way" && ++passes >= 2 && presser.keysDown >= 2; });

        const SendOutcome outcome = loop.Type(presser, true);
        QCOMPARE(static_cast<int>(outcome.result), result);
        QCOMPARE(outcome.keysSent, keysSent);
        QCOMPARE(outcome.focusInOwnProgram, ownProgram);
        QCOMPARE(presser.calls.contains(QStringLiteral("refusal %1").arg(keysSent)), refusalAsked);
        QCOMPARE(outcome.focusTitle, refusalAsked ? QStringLiteral("xterm") : QString());
        QCOMPARE(presser.keysDown, keysSent);
        QVERIFY(!presser.calls.contains(u"await"_s));
        // Nothing was begun when the target was gone at the start; else the typing ends with
        // its modifiers up and its system's finish.
        QCOMPARE(presser.calls.endsWith(u"finish"_s), fault != u"no target");
        QCOMPARE(presser.calls.count(u"modifiers"_s), presser.calls.count(u"modifiers up"_s));
    }

    void userModifierIsWaitedOut_data()
    {
        QTest::addColumn<PlanStyle>("style");
        QTest::addColumn<int>("looks");
        QTest::addColumn<bool>("delivered");
        for (const PlanStyle style : {PlanStyle::X11, PlanStyle::Win32}) {
            const QString plan = style == PlanStyle::X11 ? u", X11 plan"_s : u", Win32 plan"_s;
            QTest::newRow(qPrintable(u"let go after a few looks"_s + plan)) << style << 5 << true;
            QTest::newRow(qPrintable(u"held for ever"_s + plan)) << style << -1 << false;
        }
    }
    // A modifier the user holds would ride along on every key: it is waited out, and a string
    // whose modifier stays down sends nothing.
    void userModifierIsWaitedOut()
    {
        QFETCH(PlanStyle, style);
        QFETCH(int, looks);
        QFETCH(bool, delivered);
        TypingLoop loop;
        loop.SetPacing(kUnpacedKeys);
        FakePresser presser(style, ThreeStrokes());
        presser.modifierLooks = looks;
        const auto start = std::chrono::steady_clock::now();
        const SendOutcome outcome = loop.Type(presser, true);
        const auto took = std::chrono::steady_clock::now() - start;
        QCOMPARE(outcome.Delivered(), delivered);
        QCOMPARE(outcome.keysSent, delivered ? 5 : 0);
        if (!delivered) {
            QCOMPARE(outcome.result, SendOutcome::Result::ModifierHeld);
            QVERIFY(took >= TypingLoop::kUserModifierWait);
            QCOMPARE(presser.keysDown, 0);
        }
    }

    void paceIsKept_data()
    {
        QTest::addColumn<PlanStyle>("style");
        AddStyleRows("hold 2 ms, gap 3 ms");
    }
    // A waiting send sleeps the pace itself and gives the program's window a pass at least
    // every few milliseconds; a queued one hands its pauses to the system when it takes them.
    void paceIsKept()
    {
        QFETCH(PlanStyle, style);
        const KeyPacing pace{2000us, 3000us};
        TypingLoop loop;
        loop.SetPacing(pace);
        int passes = 0;
        loop.SetBetweenKeys([&] {
            ++passes;
            return false;
        });
        FakePresser waited(style, ThreeStrokes());
        const auto start = std::chrono::steady_clock::now();
        QVERIFY(loop.Type(waited, true).Delivered());
        const auto took = std::chrono::steady_clock::now() - start;
        const auto modifierHold = style == PlanStyle::X11 ? pace.hold : 0us;
        QVERIFY(took >= 5 * (pace.hold + pace.gap) + modifierHold);
        const auto passEvery = std::chrono::duration_cast<std::chrono::microseconds>(took) / passes;
        QVERIFY2(passEvery <= 2 * TypingLoop::kAliveEvery, qPrintable(QString::number(passEvery.count())));

        passes = 0;
        FakePresser queued(style, ThreeStrokes());
        queued.deferPauses = true;
        QVERIFY(loop.Type(queued, false).Delivered());
        QCOMPARE(passes, 0);
        QCOMPARE(queued.deferred, 5 * (pace.hold + pace.gap) + modifierHold);
        QVERIFY(!queued.calls.contains(u"await"_s));
    }

    // A key string sent from inside a pass of the event loop between keys would press its keys
    // into the middle of the one in flight: it is refused whole, and the first goes on.
    void noSendInsideASend()
    {
        TypingLoop loop;
        loop.SetPacing({0us, 6000us});
        FakePresser outer(PlanStyle::X11, ThreeStrokes());
        FakePresser inner(PlanStyle::X11, ThreeStrokes());
        std::optional<SendOutcome> nested;
        loop.SetBetweenKeys([&] {
            if (!nested)
                nested = loop.Type(inner, true);
            return false;
        });
        QVERIFY(loop.Type(outer, true).Delivered());
        QVERIFY(nested);
        QCOMPARE(nested->result, SendOutcome::Result::Malformed);
        QCOMPARE(nested->keysSent, 0);
        QCOMPARE(inner.keysDown, 0);
        QCOMPARE(outer.keysDown, 5);
    }
};

QTEST_GUILESS_MAIN(TestTypingLoop)
#include "test_typing_loop.moc"
