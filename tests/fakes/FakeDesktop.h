#pragma once

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/KeySender.h"
#include "platform/MessageBoxes.h"
#include "platform/DesktopNotices.h"
#include "platform/ProgramEnd.h"
#include "platform/Services.h"
#include "platform/UserInput.h"
#include "platform/WindowService.h"
#include "platform/files/FileIniStore.h"

#include <QStringList>

#include <deque>
#include <map>
#include <optional>
#include <functional>
#include <vector>

namespace varno::test {

/// One thing the fakes saw, in order: "keys {DOWN}", "keys! {F11}" (sent without wait),
/// "pause 0.5", "activate Tolvane's Mavrion", "message MUST have ...", at the fake time it
/// happened.
struct Event {
    double time;
    QString what;
};

/// The shared record of the fakes and the fake monotonic clock.
class EventLog {
public:
    double now = 0.0;
    std::vector<Event> events;

    void Add(const QString& what) { events.push_back({now, what}); }
    /// Every event as text, in order.
    QStringList All() const;
    /// Only the events that start with `prefix` ("keys "), with the prefix cut off.
    QStringList Only(const QString& prefix) const;
    void Clear() { events.clear(); }
};

/// A window of the scripted window list.
struct FakeWindow {
    WindowHandle handle = 0;
    QString title;
    /// When set, the title from its second query on (a title that changed between queries).
    std::optional<QString> titleAtSecondQuery;
    int titleQueries = 0;
    /// Never mapped (or unmapped since): nobody can see it, and it cannot take the focus.
    bool withdrawn = false;
};

/// A scripted list of top-level windows, front to back (the program's own main window last,
/// once shown), with the keyboard focus and the key-target rule of X11: once a window has
/// been activated, keys go only into it.
class ScriptedWindowService final : public WindowService {
public:
    explicit ScriptedWindowService(EventLog& log) : log_(log) {}

    std::vector<FakeWindow> windows;
    /// The program's own main window is on the desktop, behind `windows` (a test's panel or main
    /// window is up): it is walked and found by its title, as on a real desktop.
    bool ownWindowShown = false;
    /// The title of the window that got the focus last.
    QString activeTitle;
    /// The window that has the focus: one of `windows`, OwnHandle() for the main window, 0 none.
    WindowHandle activeWindow = 0;
    /// The window the last activation brought up (0 when it failed); keys go only there.
    /// Nothing before the first activation: keys then go wherever the focus is.
    std::optional<WindowHandle> keyTarget;
    /// Titles that ActivateByTitle refuses although a window has them (vanished meanwhile).
    QStringList refuseActivation;
    /// Titles whose window stays, but which the desktop does not bring to the front.
    QStringList ignoreActivation;
    std::vector<std::pair<WindowHandle, bool>> topmostCalls;
    /// The integrity level of each window's process, and ours under handle 0; a window not
    /// listed has none that can be asked.
    std::map<WindowHandle, unsigned> integrityLevels;

    /// Appends a window at the back of the stacking order and gives its handle.
    WindowHandle AddWindow(const QString& title);
    /// Replaces the whole list by windows with these titles, front to back.
    void SetTitles(const QStringList& titles);
    /// The handle that stands for the program's own main window.
    WindowHandle OwnHandle() const { return OwnWindow() != 0 ? OwnWindow() : kOwnWindow; }
    /// The user brings `window` to the front (OwnHandle() for a click on our own window).
    void UserFocuses(WindowHandle window);
    /// The handle of the first window with that title, 0 when none has it.
    WindowHandle HandleOf(const QString& title) const;
    /// Why a key sent now would not reach the key target; nothing when it would.
    std::optional<SendOutcome> KeyRefusal() const;

    bool Withdrawn(WindowHandle window) override;
    /// Logs "activate" and the window's title as it is now, without its trailing blanks;
    /// "activate" alone for no window.
    bool ActivateWindow(WindowHandle window) override;
    ActivationFailure LastActivationFailure() const override { return lastFailure_; }
    void SetTopmost(WindowHandle window, bool on) override;
    std::optional<unsigned> IntegrityLevel(WindowHandle window) override;

protected:
    std::vector<WindowHandle> StackingOrder() override;
    QString TitleOf(WindowHandle window) override;

private:
    static constexpr WindowHandle kOwnWindow = 1;
    const FakeWindow* Find(WindowHandle window) const;

    EventLog& log_;
    ActivationFailure lastFailure_ = ActivationFailure::NoSuchWindow;
    // Far above the window ids the program's own windows get (the offscreen platform counts
    // them up from 1 in each test process), so that no scripted window is taken for ours.
    WindowHandle nextHandle_ = 0x40000000;
};

/// Records every key string (a malformed one never reaches a sender), and, with wait, looks
/// before every key press that the focus is still on the key target of `windows`.
class RecordingKeySender final : public KeySender {
public:
    explicit RecordingKeySender(EventLog& log) : log_(log) {}

    struct Sent {
        QString keys;
        bool wait;
        /// The window that had the focus as the string went in.
        WindowHandle window = 0;
    };
    /// The strings that went out whole.
    std::vector<Sent> sent;
    /// The strings cut short or refused by the key-target rule, with the presses that went out:
    /// "{RIGHT 20} 5 of 20".
    QStringList cut;
    /// Called after each whole send, with the number of whole sends so far (1 for the first).
    std::function<void(int)> onSend;
    /// Called before every key press of a waiting send, with the presses sent so far in all.
    std::function<void(int)> onPress;
    /// The user holds a modifier that does not come up: waiting sends give up.
    bool userHoldsModifier = false;
    /// Another program holds the keyboard (a menu, a screen lock): waiting sends stop.
    bool keyboardTaken = false;
    /// Key presses that went out, of all strings.
    int presses = 0;
    /// Every press that went out, as a key string of its own ("{DOWN}", "t"), cut strings too.
    QStringList typed;
    /// Asked between two keys of a waiting send, as the real sender asks its hook: true makes the
    /// string give way, as for a click on our own window.
    std::function<bool()> betweenKeys;
    /// The window service whose focus the sender looks at; none: every key goes out.
    ScriptedWindowService* windows = nullptr;
    /// The watch a waiting send asks before every press, as the real sender does: while a key
    /// of the user's is down it sends nothing and gives way (the key would reach the holder of
    /// the user's key, not the browser).
    UserInputWatch* input = nullptr;

    /// The pace set last, and called with each pace set.
    KeyPacing pacing = kPacedKeys;
    std::function<void(const KeyPacing&)> onPacing;

    /// The key strings sent whole, in order.
    QStringList Keys() const;

    SendOutcome SendKeys(const KeyStrokes& strokes, bool wait) override;
    void SetPacing(const KeyPacing& pace) override
    {
        pacing = pace;
        if (onPacing)
            onPacing(pace);
    }
    void SetBetweenKeys(std::function<bool()> hook) override { betweenKeys = std::move(hook); }

private:
    EventLog& log_;
};

/// Yields that call a test's hook; pauses that advance the fake clock in small steps.
class FakeEventLoop final : public EventLoop {
public:
    explicit FakeEventLoop(EventLog& log) : log_(log) {}

    /// The fake time one step of a pause takes.
    static constexpr double kStep = 0.01;

    int yields = 0;
    int wakeUps = 0;
    /// Called at every yield with the number of yields so far.
    std::function<void(int)> onYield;

    void YieldOnce() override;
    void DelayYields(int yields) override;
    void Pause(double seconds, const std::function<bool()>& interrupted = {}) override;
    void WakeUp() override { ++wakeUps; }

private:
    EventLog& log_;
};

/// Message boxes that record their texts and give the answers a test has queued.
class RecordingMessageBoxes final : public MessageBoxes {
public:
    explicit RecordingMessageBoxes(EventLog& log) : log_(log) {}

    QStringList messages;
    QStringList questions; ///< "caption: text"
    std::deque<Answer> nextAnswers; ///< when empty, questions are answered Cancel
    std::function<void(const QString&)> onMessage;
    /// Called as a question opens, with its text (the time it sits open, say).
    std::function<void(const QString&)> onQuestion;

    void ShowMessage(const QString& text) override;
    Answer AskYesNoCancel(const QString& text, const QString& caption) override;
    /// Records as AskYesNoCancel does; a queued or missing Cancel answers No.
    Answer AskYesNo(const QString& text, const QString& caption) override;

private:
    EventLog& log_;
};

class FakeClipboard final : public Clipboard {
public:
    QString text;
    int clears = 0;
    void Clear() override;
    void SetText(const QString& newText) override { text = newText; }
};

class FakeClock final : public Clock {
public:
    QDateTime now = QDateTime(QDate(1996, 12, 21), QTime(14, 3, 7));
    QDateTime Now() override { return now; }
};

/// Records that the program was ended; unlike the real one it returns.
class FakeProgramEnd final : public ProgramEnd {
public:
    explicit FakeProgramEnd(EventLog& log) : log_(log) {}
    int ends = 0;
    /// How the last end went.
    int exitStatus = 0;
    QString note;
    void EndWith(int exitStatus, const QString& note) override;

private:
    EventLog& log_;
};

/// The user's hands as a test plays them: each input goes through the rule of UserActionOf,
/// as the desktop's own would, and counts only while a run is watched.
class FakeUserInput final : public UserInputWatch {
public:
    explicit FakeUserInput(EventLog& log) : log_(log) {}

    bool watching = false;
    bool escapeHeld = false;
    /// Another program holds Escape: HoldEscape gets nothing.
    bool escapeTakenElsewhere = false;
    int begins = 0;
    int ends = 0;

    /// The user presses a key of their own keyboard (`escape`: Escape).
    void UserPressesKey(bool escape = false);
    /// The user presses a key and holds it down for the next `looks` looks of UserKeyDown
    /// (the time a person holds a key), then lets go.
    void UserHoldsKey(bool escape, int looks);
    /// A key already held before anything is watched: UserKeyDown says so `looks` times.
    int keyDownLooks = 0;
    /// The looks of UserKeyDown so far.
    int keyDownQueries = 0;
    /// The user clicks, over one of our own windows or elsewhere.
    void UserClicks(bool inOwnWindow = false);
    /// The user moves the pointer.
    void UserMovesPointer();
    /// Our own key sender's key, as the desktop reports it passing by.
    void OwnKeyPasses(bool escape = false);
    /// Any event as the desktop reports it.
    void Report(const InputEvent& event);

    bool Available() override { return true; }
    void Begin() override;
    void End() override;
    UserAction Take() override;
    void HoldEscape(bool held) override;
    bool EscapeHeld() const override { return escapeHeld; }
    bool UserKeyDown() override;

private:
    EventLog& log_;
    std::deque<UserAction> taken_;
};

/// Records every notice: "notice SUMMARY | BODY".
class RecordingNotices final : public DesktopNotices {
public:
    explicit RecordingNotices(EventLog& log) : log_(log) {}

    QStringList notices; ///< "summary | body"

    void Notify(const QString& summary, const QString& body) override;

private:
    EventLog& log_;
};

/// Real INI files, whose writes a test can make fail as a full disk or a read-only folder
/// would: the file is then left untouched and the write says why.
class FaultyIniStore final : public IniStore {
public:
    /// When set, every write fails with this outcome.
    std::optional<WriteOutcome> failWrites;
    int writes = 0;

    /// A write that fails as on a full disk.
    static WriteOutcome NoSpace()
    {
        return {WriteOutcome::Failure::NoSpace, QStringLiteral("No space left on device")};
    }

    QStringList ReadEntries(const QString& path, const QString& section, const QStringList& entries) override
    {
        return files_.ReadEntries(path, section, entries);
    }
    Entries ReadSection(const QString& path, const QString& section) override
    {
        return files_.ReadSection(path, section);
    }
    WriteOutcome WriteSections(const QString& path, const std::vector<SectionEntries>& sections) override
    {
        ++writes;
        return failWrites ? *failWrites : files_.WriteSections(path, sections);
    }

private:
    FileIniStore files_;
};

/// Every fake at once, with real INI files.
struct FakeDesktop {
    EventLog log;
    ScriptedWindowService windows{log};
    RecordingKeySender keys{log};
    FaultyIniStore ini;
    FakeClipboard clipboard;
    RecordingMessageBoxes messages{log};
    FakeEventLoop loop{log};
    FakeClock clock;
    FakeProgramEnd programEnd{log};

    FakeUserInput input{log};
    RecordingNotices notices{log};

    FakeDesktop()
    {
        keys.windows = &windows;
        keys.input = &input;
    }
    Services services()
    {
        return {windows, keys, ini, clipboard, messages, loop, clock, programEnd, input, notices};
    }
};

} // namespace varno::test
