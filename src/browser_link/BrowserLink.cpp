#include "browser_link/BrowserLink.h"

#include "browser_link/KeyRuns.h"
#include "browser_link/LinkDisplay.h"
#include "browser_link/MainWindowCaption.h"
#include "browser_link/SendKeyString.h"
#include "browser_link/TitleReadout.h"
#include "platform/EventLoop.h"
#include "platform/KeySender.h"
#include "platform/MessageBoxes.h"
#include "platform/WindowService.h"

#include <algorithm>

namespace varno {

namespace {

// A window system that keeps handing out windows would otherwise hold the walk forever.
constexpr int kMaxWalkedWindows = 100000;
// Keeps the buffer size of one title query sane whatever length a window reports.
constexpr int kMaxTitleLength = 1 << 16;

enum class Test { Position, Name, StartUp };

struct VariantRules {
    Test test;
    bool activates;
    bool yieldInsideMatch;
    bool yieldAfterScan;
    QString notFoundMessage; // empty: fail silently
    int settleYields;        // after the activation
    bool singleYieldFirst;   // one yield before the settle yields
};

const QString kAwMessage = QStringLiteral("MUST have AW browser running!!");
// The browser runs, but the desktop refused to raise it (or ignores activation requests).
const QString kNotInFrontMessage =
    QStringLiteral("Found the AW browser, but the desktop did not bring it to the front!!");
// Windows drops every key a program sends to one of a higher integrity level, while the send
// reports success.
const QString kElevatedMessage = QStringLiteral(
    "The AW browser runs as administrator: start varno as administrator too, or the browser without.");
// Beside the message for a missing browser when one runs: its title must tell the position.
const QString kNoPositionNote = QStringLiteral("AW title shows no \"at 12N 34E facing N\"");

VariantRules RulesOf(SearchVariant variant)
{
    switch (variant) {
    case SearchVariant::Rotate:
        return {Test::Position, true, false, false, {}, 4000, true};
    case SearchVariant::StraightLineStart:
        return {Test::Position, true, false, false, kAwMessage, 4000, true};
    case SearchVariant::MoveToCoordsStart:
        return {Test::Position, true, false, false, kAwMessage, 2000, true};
    case SearchVariant::ClosingTeleport:
        return {Test::Name, true, false, true, {}, 0, true};
    case SearchVariant::FloorBuilderStart:
        return {Test::Name, true, true, false, kAwMessage, 2000, true};
    case SearchVariant::Pick:
        return {Test::Name, true, false, false, kAwMessage, 2000, true};
    case SearchVariant::Teleport:
        return {Test::Name, true, false, true, kAwMessage, 0, false};
    case SearchVariant::GetCoords:
        return {Test::Name, false, false, false, {}, 0, false};
    case SearchVariant::StartScript:
        return {Test::Name, true, false, false,
                QStringLiteral("MUST have Active Worlds browser running!!"), 2000, false};
    case SearchVariant::StartUp:
        return {Test::StartUp, false, false, false, {}, 0, false};
    }
    return {Test::Name, false, false, false, {}, 0, false};
}

bool PassesTest(Test test, const QString& entry)
{
    if (test == Test::Position)
        return entry.contains(QStringLiteral("at")) && entry.contains(QStringLiteral("facing"));
    return entry.contains(QStringLiteral("Active Worlds -"));
}

} // namespace

BrowserLink::BrowserLink(WindowService& windows, KeySender& keys, EventLoop& loop,
                         MessageBoxes& messages, LinkDisplay& display)
    : windows_(windows), keys_(keys), loop_(loop), messages_(messages), display_(display)
{
}

void BrowserLink::ListTopLevelWindows()
{
    WindowHandle window = windows_.FirstWindow(windows_.OwnWindow());
    for (int walked = 0; window != 0 && walked < kMaxWalkedWindows; ++walked) {
        const int length = std::clamp(windows_.TitleLength(window), 0, kMaxTitleLength);
        // A title that grew since TitleLength is cut to the room given; one gone adds nothing.
        // The buffer's text ends at its terminator, and never holds more than the room.
        QString title = length > 0 ? windows_.TitleText(window, length + 1) : QString();
        if (const qsizetype terminator = title.indexOf(QChar(u'\0')); terminator >= 0)
            title.truncate(terminator);
        title.truncate(length);
        if (!title.isEmpty()) {
            listed_.push_back({title, window, windows_.Withdrawn(window)});
            display_.AddToWindowList(title);
        }
        window = windows_.NextWindow(window);
        loop_.YieldOnce();
    }
}

bool BrowserLink::LocateBrowser(SearchVariant variant, const std::function<void()>& sendF11)
{
    const VariantRules rules = RulesOf(variant);
    listed_.clear();
    display_.ClearWindowList();
    ListTopLevelWindows();
    browserTitle_.clear();
    browserWindow_ = 0;

    // A window nobody can see (never mapped, say) cannot take the focus: it wins only when no
    // visible window passes the test.
    bool visibleMatch = false;
    for (std::size_t index = 0; index < listed_.size() && !visibleMatch; ++index)
        visibleMatch = !listed_[index].withdrawn && PassesTest(rules.test, listed_[index].title);

    // The walk yields, and a handler inside it may search again: the list is copied.
    const std::vector<Listed> listed = listed_;
    for (const Listed& entry : listed) {
        if (rules.test == Test::StartUp && entry.title == u"AlphaWorld") {
            // The older browser's window: bring it up and send it the key that switches it.
            browserTitle_ = TrimTrailingBlanks(entry.title);
            // A window gone since the walk gets no key: F11 would land in whatever is in front.
            const bool activated = windows_.ActivateWindow(entry.window);
            loop_.YieldOnce();
            browserTitle_.clear();
            if (activated && sendF11)
                sendF11();
            else if (activated)
                SendKeyString(keys_, QStringLiteral("{F11}"), false);
            loop_.YieldOnce();
            continue;
        }
        if (!PassesTest(rules.test, entry.title) || (visibleMatch && entry.withdrawn))
            continue;
        browserTitle_ = TrimTrailingBlanks(entry.title);
        browserWindow_ = entry.window;
        if (rules.yieldInsideMatch)
            loop_.YieldOnce();
        display_.ShowStatus(QStringLiteral("Found: ") + browserTitle_);
    }
    if (browserTitle_.isEmpty())
        browserWindow_ = 0;

    if (rules.yieldAfterScan)
        loop_.YieldOnce();
    if (!rules.activates)
        return !browserTitle_.isEmpty();
    return ActivateFound(variant);
}

bool BrowserLink::LocateAgain(SearchVariant variant, WindowHandle window)
{
    const VariantRules rules = RulesOf(variant);
    // The title as the window has it now: a browser retitles itself whenever the avatar moves.
    const int length = window != 0 ? std::clamp(windows_.TitleLength(window), 0, kMaxTitleLength) : 0;
    QString title = length > 0 ? windows_.TitleText(window, length + 1) : QString();
    if (const qsizetype terminator = title.indexOf(QChar(u'\0')); terminator >= 0)
        title.truncate(terminator);
    browserTitle_.clear();
    browserWindow_ = 0;
    if (!title.isEmpty() && PassesTest(rules.test, title)) {
        browserTitle_ = TrimTrailingBlanks(title);
        browserWindow_ = window;
        display_.ShowStatus(QStringLiteral("Found: ") + browserTitle_);
    }
    if (rules.yieldAfterScan)
        loop_.YieldOnce();
    if (!rules.activates)
        return !browserTitle_.isEmpty();
    return ActivateFound(variant);
}

bool BrowserLink::ActivateFound(SearchVariant variant)
{
    const VariantRules rules = RulesOf(variant);
    if (RunsAboveUs(browserWindow_)) {
        messages_.ShowMessage(kElevatedMessage);
        return false;
    }
    // An empty title would match an untitled window, and a window that vanished since the
    // walk cannot take keys: both count as no browser, so no key goes to another window.
    const bool found = browserWindow_ != 0 && windows_.ActivateWindow(browserWindow_);
    if (!found && browserTitle_.isEmpty() && rules.test == Test::Position) {
        // "MUST have AW browser running!!" beside a running browser puzzles: the tools that
        // read the position need it in the title.
        for (const Listed& entry : listed_) {
            if (PassesTest(Test::Name, entry.title)) {
                display_.ShowStatus(kNoPositionNote);
                break;
            }
        }
    }
    if (!found) {
        const bool leftBehind = browserWindow_ != 0
                                && windows_.LastActivationFailure() == ActivationFailure::NotBroughtToFront;
        if (!rules.notFoundMessage.isEmpty())
            messages_.ShowMessage(leftBehind ? kNotInFrontMessage : rules.notFoundMessage);
        return false;
    }
    if (rules.singleYieldFirst)
        loop_.YieldOnce();
    loop_.DelayYields(rules.settleYields);
    return true;
}

SendOutcome BrowserLink::Send(const QString& keys, bool wait)
{
    return SendKeyString(keys_, keys, wait);
}

void BrowserLink::SendUpRun()
{
    varno::SendUpRun(keys_, keyRunCount_);
}

void BrowserLink::SendDownRun()
{
    varno::SendDownRun(keys_, keyRunCount_);
}

void BrowserLink::SendLeftRun()
{
    varno::SendLeftRun(keys_, keyRunCount_);
}

void BrowserLink::SendRightRun()
{
    varno::SendRightRun(keys_, keyRunCount_);
}

bool BrowserLink::Activate(WindowHandle window)
{
    return window != 0 && windows_.ActivateWindow(window);
}

bool BrowserLink::RunsAboveUs(WindowHandle window) const
{
    if (window == 0)
        return false;
    const std::optional<unsigned> theirs = windows_.IntegrityLevel(window);
    const std::optional<unsigned> ours = windows_.IntegrityLevel(0);
    return theirs && ours && *theirs > *ours;
}

void BrowserLink::ShowStatus(const QString& text)
{
    display_.ShowStatus(text);
}

void BrowserLink::ActivateMainWindow()
{
    windows_.ActivateByTitle(MainWindowCaption());
}

} // namespace varno
