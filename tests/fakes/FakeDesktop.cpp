/*
 * Plays the desktop in memory: windows, keys, time, message boxes, the clipboard, the user's
 * input, notices and the program's end happen only as a test scripts them. Activating a window
 * sets the target that the key sender checks before each waited press, so focus moved halfway
 * through cuts a string short there. The key sender also asks the input watch whether a user's key
 * is down. Nearly everything that happens is logged as text with a leading word, and pauses run on
 * the log's own clock instead of real time.
 */
#include "fakes/FakeDesktop.h"

#include "browser_link/KeyNotation.h"
#include "browser_link/MainWindowCaption.h"
#include "browser_link/TitleReadout.h"

#include <QCoreApplication>

namespace varno::test {

QStringList EventLog::All() const
{
    QStringList all;
    for (const Event& event : events)
        all << event.what;
    return all;
}

// The prefix is cut from what comes back, so "activate " yields bare titles. "keys " leaves out
// strings sent without waiting, since those are logged as "keys! ".
QStringList EventLog::Only(const QString& prefix) const
{
    QStringList only;
    for (const Event& event : events) {
        if (event.what.startsWith(prefix))
            only << event.what.mid(prefix.size());
    }
    return only;
}

WindowHandle ScriptedWindowService::AddWindow(const QString& title)
{
    const WindowHandle handle = nextHandle_++;
    windows.push_back({handle, title, std::nullopt});
    return handle;
}

// The new windows get fresh handles even when titles repeat. A key target from the old list is
// kept, so waited keys to it are refused with WindowGone.
void ScriptedWindowService::SetTitles(const QStringList& titles)
{
    windows.clear();
    for (const QString& title : titles)
        AddWindow(title);
}

// The pointer leads into the window list itself and must not be kept across a change of that list.
const FakeWindow* ScriptedWindowService::Find(WindowHandle window) const
{
    for (const FakeWindow& candidate : windows) {
        if (candidate.handle == window)
            return &candidate;
    }
    return nullptr;
}

std::vector<WindowHandle> ScriptedWindowService::StackingOrder()
{
    std::vector<WindowHandle> order;
    for (const FakeWindow& window : windows)
        order.push_back(window.handle);
    if (ownWindowShown)
        order.push_back(OwnHandle());
    return order;
}

QString ScriptedWindowService::TitleOf(WindowHandle window)
{
    if (window != 0 && window == OwnHandle())
        return MainWindowCaption();
    for (FakeWindow& candidate : windows) {
        if (candidate.handle != window)
            continue;
        // From the second query on, a window shows its second title if it has one, which plays a
        // title changing between two looks. Queries are counted per window; HandleOf reads the
        // first title and doesn't count.
        const bool second = ++candidate.titleQueries >= 2;
        return second ? candidate.titleAtSecondQuery.value_or(candidate.title) : candidate.title;
    }
    return {};
}

bool ScriptedWindowService::Withdrawn(WindowHandle window)
{
    if (window != 0 && window == OwnHandle())
        return !ownWindowShown;
    const FakeWindow* found = Find(window);
    // An unknown handle counts as withdrawn.
    return !found || found->withdrawn;
}

// The key target stays as it was, so keys meant for another window are refused with FocusLeft from
// here on.
void ScriptedWindowService::UserFocuses(WindowHandle window)
{
    activeWindow = window;
    const FakeWindow* found = Find(window);
    activeTitle = window == OwnHandle() ? MainWindowCaption() : found ? found->title : QString();
    log_.Add(QStringLiteral("user focuses ") + activeTitle);
}

WindowHandle ScriptedWindowService::HandleOf(const QString& title) const
{
    for (const FakeWindow& window : windows) {
        if (window.title == title)
            return window.handle;
    }
    return 0;
}

// Without any activation so far there is no target and nothing is refused. The sent count of 0 is
// a placeholder that SendKeys overwrites.
std::optional<SendOutcome> ScriptedWindowService::KeyRefusal() const
{
    if (!keyTarget)
        return std::nullopt;
    const FakeWindow* target = Find(*keyTarget);
    if (*keyTarget == 0 || (*keyTarget != OwnHandle() && !target))
        return SendOutcome::Failed(SendOutcome::Result::WindowGone, 0);
    // Asked before focus, so a withdrawn window is reported as hidden even while it is still the
    // active one.
    if (target && target->withdrawn)
        return SendOutcome::Failed(SendOutcome::Result::WindowHidden, 0);
    if (activeWindow == *keyTarget)
        return std::nullopt;
    SendOutcome outcome = SendOutcome::Failed(SendOutcome::Result::FocusLeft, 0);
    outcome.focusTitle = activeTitle;
    outcome.focusInOwnProgram = activeWindow == OwnHandle();
    return outcome;
}

bool ScriptedWindowService::ActivateWindow(WindowHandle window)
{
    const FakeWindow* found = Find(window);
    const QString title = window == OwnHandle() ? MainWindowCaption() : found ? found->title : QString();
    log_.Add(QStringLiteral("activate ") + TrimTrailingBlanks(title));
    lastFailure_ = ActivationFailure::NoSuchWindow;
    // Zero means the last activation failed, unlike no target at all: waited keys then get
    // WindowGone instead of going to the window activated before.
    keyTarget = 0;
    if (window == OwnHandle()) {
        activeTitle = title;
        activeWindow = window;
        keyTarget = window;
        return true;
    }
    // A title in refuseActivation fails as NoSuchWindow, even though the window is in the list.
    if (!found || refuseActivation.contains(title))
        return false;
    if (found->withdrawn) {
        lastFailure_ = ActivationFailure::Hidden;
        return false;
    }
    if (ignoreActivation.contains(title)) {
        lastFailure_ = ActivationFailure::NotBroughtToFront;
        return false;
    }
    activeTitle = title;
    activeWindow = window;
    keyTarget = window;
    return true;
}

std::optional<unsigned> ScriptedWindowService::IntegrityLevel(WindowHandle window)
{
    const auto found = integrityLevels.find(window);
    if (found == integrityLevels.end())
        return std::nullopt;
    return found->second;
}

void ScriptedWindowService::SetTopmost(WindowHandle window, bool on)
{
    topmostCalls.emplace_back(window, on);
    log_.Add(QStringLiteral("topmost ") + (on ? QStringLiteral("on") : QStringLiteral("off")));
}

QStringList RecordingKeySender::Keys() const
{
    QStringList keys;
    for (const Sent& one : sent)
        keys << one.keys;
    return keys;
}

// A waited string is checked press by press; one sent without waiting skips every check. A cut
// string is missing from sent and doesn't call onSend, but the presses before the cut stay in
// typed.
SendOutcome RecordingKeySender::SendKeys(const KeyStrokes& strokes, bool wait)
{
    const QString& keys = strokes.text;
    const int total = strokes.Presses();
    QStringList tokens;
    // Repeats are spread out to one token per press, so a key repeated 3 times followed by two
    // single keys gives five tokens, and typed shows exactly where a cut fell.
    for (KeyStroke stroke : strokes.strokes) {
        const int repeat = stroke.repeat;
        stroke.repeat = 1;
        for (int n = 0; n < repeat; ++n)
            tokens << KeyStringOf({stroke});
    }
    for (int press = 0; wait && press < total; ++press) {
        // Runs before the checks, so a focus change made here already stops this very press. The
        // number counts on over earlier strings.
        if (onPress)
            onPress(presses);
        std::optional<SendOutcome> refusal = windows ? windows->KeyRefusal() : std::nullopt;
        // Not asked before the first press, so this check can't stop a string before one key has
        // gone out.
        if (!refusal && press > 0 && betweenKeys && betweenKeys()) {
            refusal = SendOutcome::Failed(SendOutcome::Result::FocusLeft, 0);
            refusal->focusInOwnProgram = true;
        }
        // Each question uses up one look of a held key, so it is asked only when nothing has
        // refused the press yet.
        if (!refusal && input && input->UserKeyDown()) {
            refusal = SendOutcome::Failed(SendOutcome::Result::FocusLeft, 0);
            refusal->focusInOwnProgram = true;
        }
        if (!refusal && userHoldsModifier)
            refusal = SendOutcome::Failed(SendOutcome::Result::ModifierHeld, 0);
        if (!refusal && keyboardTaken)
            refusal = SendOutcome::Failed(SendOutcome::Result::KeyboardTaken, 0);
        if (refusal) {
            // The index counts from 0 and so equals the presses already made: refused at index 2
            // of 5, two were sent.
            refusal->keysSent = press;
            cut << QStringLiteral("%1 %2 of %3").arg(keys).arg(press).arg(total);
            log_.Add(QStringLiteral("cut %1 after %2").arg(keys).arg(press));
            return *refusal;
        }
        ++presses;
        typed << tokens.value(press);
        KeyLeft();
    }
    if (!wait) {
        presses += total;
        typed << tokens;
        for (int press = 0; press < total; ++press)
            KeyLeft();
    }
    sent.push_back({keys, wait, windows ? windows->activeWindow : 0});
    log_.Add((wait ? QStringLiteral("keys ") : QStringLiteral("keys! ")) + keys);
    if (onSend)
        onSend(static_cast<int>(sent.size()));
    return SendOutcome::AllSent(total);
}

void FakeEventLoop::YieldOnce()
{
    ++yields;
    QCoreApplication::processEvents(); // so widgets show what a real yield would show
    if (onYield)
        onYield(yields);
}

void FakeEventLoop::DelayYields(int count)
{
    for (int i = 0; i < count; ++i)
        YieldOnce();
}

// Yields at least once, even for zero seconds. A pause two steps long yields three times, unless
// interrupted, which is asked after each yield and before the time.
void FakeEventLoop::Pause(double seconds, const std::function<bool()>& interrupted)
{
    log_.Add(QStringLiteral("pause ") + QString::number(seconds));
    const double start = log_.now;
    YieldOnce();
    for (;;) {
        if (interrupted && interrupted())
            return;
        // The small allowance keeps rounding in the summed steps from costing one step more.
        if (log_.now - start >= seconds - 1e-9)
            return;
        log_.now += kStep;
        YieldOnce();
    }
}

void RecordingMessageBoxes::ShowMessage(const QString& text)
{
    messages << text;
    log_.Add(QStringLiteral("message ") + text);
    if (onMessage)
        onMessage(text);
}

Answer RecordingMessageBoxes::AskYesNoCancel(const QString& text, const QString& caption)
{
    questions << caption + QStringLiteral(": ") + text;
    log_.Add(QStringLiteral("question ") + text);
    // Called before the answer is taken, so it can still queue one for this question.
    if (onQuestion)
        onQuestion(text);
    if (nextAnswers.empty())
        return Answer::Cancel;
    const Answer answer = nextAnswers.front();
    nextAnswers.pop_front();
    return answer;
}

// Draws on the same queue of answers; an empty queue therefore means No here.
Answer RecordingMessageBoxes::AskYesNo(const QString& text, const QString& caption)
{
    const Answer answer = AskYesNoCancel(text, caption);
    return answer == Answer::Cancel ? Answer::No : answer;
}

void FakeClipboard::Clear()
{
    text.clear();
    ++clears;
}

void FakeUserInput::UserPressesKey(bool escape)
{
    log_.Add(escape ? QStringLiteral("user presses Escape") : QStringLiteral("user presses a key"));
    InputEvent press{InputEvent::Kind::KeyDown};
    press.escape = escape;
    Report(press);
    // A held Escape comes to us once more, through the hold.
    if (escape && escapeHeld) {
        press.throughEscapeHold = true;
        Report(press);
    }
}

// The press is reported once, while UserKeyDown says yes for the given number of looks, whether or
// not the watch is on.
void FakeUserInput::UserHoldsKey(bool escape, int looks)
{
    UserPressesKey(escape);
    keyDownLooks = looks;
}

bool FakeUserInput::UserKeyDown()
{
    ++keyDownQueries;
    if (keyDownLooks <= 0)
        return false;
    --keyDownLooks;
    return true;
}

void FakeUserInput::UserClicks(bool inOwnWindow)
{
    log_.Add(inOwnWindow ? QStringLiteral("user clicks our window") : QStringLiteral("user clicks"));
    InputEvent press{InputEvent::Kind::ButtonDown};
    press.inOwnWindow = inOwnWindow;
    Report(press);
    Report({InputEvent::Kind::ButtonUp, false, false, false, inOwnWindow});
}

void FakeUserInput::UserMovesPointer()
{
    log_.Add(QStringLiteral("user moves the pointer"));
    Report({InputEvent::Kind::PointerMotion});
}

void FakeUserInput::OwnKeyPasses(bool escape)
{
    InputEvent press{InputEvent::Kind::KeyDown};
    press.fromOwnKeys = true;
    press.escape = escape;
    Report(press);
    if (escape && escapeHeld) {
        press.throughEscapeHold = true;
        Report(press);
    }
}

// Input outside the watch is dropped, not kept for the next Begin.
void FakeUserInput::Report(const InputEvent& event)
{
    if (!watching)
        return;
    if (const UserAction action = UserActionOf(event, escapeHeld); action != UserAction::Nothing)
        taken_.push_back(action);
}

void FakeUserInput::Begin()
{
    ++begins;
    // Must come before HoldEscape, which does nothing while the watch is off.
    watching = true;
    taken_.clear();
    HoldEscape(true);
}

void FakeUserInput::End()
{
    if (!watching)
        return;
    ++ends;
    // Let go while still watching, or Escape would stay held after the end.
    HoldEscape(false);
    watching = false;
    taken_.clear();
}

UserAction FakeUserInput::Take()
{
    if (taken_.empty())
        return UserAction::Nothing;
    const UserAction first = taken_.front();
    taken_.pop_front();
    return first;
}

void FakeUserInput::HoldEscape(bool held)
{
    if (!watching || held == escapeHeld)
        return;
    // When Escape is taken elsewhere the hold fails quietly and escapeHeld stays false.
    escapeHeld = held && !escapeTakenElsewhere;
}

void RecordingNotices::Notify(const QString& summary, const QString& body)
{
    notices << summary + QStringLiteral(" | ") + body;
    log_.Add(QStringLiteral("notice ") + summary + QStringLiteral(" | ") + body);
}

// Only records the end and returns, so the caller's code runs on.
void FakeProgramEnd::EndWith(int status, const QString& endNote)
{
    ++ends;
    exitStatus = status;
    note = endNote;
    log_.Add(status == 0 ? QStringLiteral("end") : QStringLiteral("end %1").arg(status));
}

} // namespace varno::test
