#pragma once

#include "platform/KeySender.h"
#include "platform/WindowService.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace varno {

class EventLoop;
class LinkDisplay;
class MessageBoxes;

/// The callers of the browser search; each has its own title test, not-found action and settle.
enum class SearchVariant {
    Rotate,            ///< CCW and CW: position test, silent, 1 + 4000 yields
    StraightLineStart, ///< position test, message, 1 + 4000 yields
    MoveToCoordsStart, ///< position test, message, 1 + 2000 yields
    ClosingTeleport,   ///< name test, silent, 1 yield after the scan and 1 after activating
    FloorBuilderStart, ///< name test with a yield inside each match, message, 1 + 2000 yields
    Pick,              ///< name test, message, 1 + 2000 yields
    Teleport,          ///< name test, 1 yield after the scan, message; the caller waits
    GetCoords,         ///< name test, no activation, no message
    StartScript,       ///< name test, its own message, 2000 yields
    StartUp,           ///< name test and "AlphaWorld"; nothing activated or reported
};

/// Finding, activating and typing into the browser: the window walk, the search in every
/// variant, and the shared values that the browser link owns.
class BrowserLink final {
public:
    /// `display` shows the window list and the status line (the main window's hidden
    /// Combo_ListItem and Label1).
    BrowserLink(WindowService& windows, KeySender& keys, EventLoop& loop, MessageBoxes& messages,
                LinkDisplay& display);
    BrowserLink(const BrowserLink&) = delete;
    BrowserLink& operator=(const BrowserLink&) = delete;

    /// The title of the browser found by the last search, trailing blanks removed.
    const QString& BrowserTitle() const { return browserTitle_; }
    /// The window whose title BrowserTitle() is; 0 when the last search found none.
    WindowHandle BrowserWindow() const { return browserWindow_; }
    /// The repeat count of the key runs (SendUpRun and the others).
    qint16 KeyRunCount() const { return keyRunCount_; }
    void SetKeyRunCount(qint16 count) { keyRunCount_ = count; }

    /// Appends one entry per titled top-level window to the window list, front to back.
    void ListTopLevelWindows();
    /// The search of `variant`. True when a browser was found and (where the variant
    /// activates) brought to the front, after the variant's settle delay; on failure the
    /// variant's message has been shown and the caller only returns to idle. The start-up
    /// search sends its "{F11}" through `sendF11` when one is given. A window that nobody can
    /// see passes no test while a visible one does.
    bool LocateBrowser(SearchVariant variant, const std::function<void()>& sendF11 = {});
    /// The search of `variant` narrowed to `window`, the one a run activated before: its
    /// title as it is now must pass the variant's test; then it is activated by its handle
    /// and settles as the variant says. No other window is looked at.
    bool LocateAgain(SearchVariant variant, WindowHandle window);

    /// Sends a key string, with wait unless told otherwise. Runs send through RunOwner, which
    /// looks at the outcome.
    SendOutcome Send(const QString& keys, bool wait = true);
    /// The key runs with KeyRunCount() as their count.
    void SendUpRun();
    void SendDownRun();
    void SendLeftRun();
    void SendRightRun();
    /// Brings the main window back to the front by its caption.
    void ActivateMainWindow();
    /// Brings that window to the front with the focus; false when it could not be.
    bool Activate(WindowHandle window);
    /// Why the last activation gave false.
    ActivationFailure LastActivationFailure() const { return windows_.LastActivationFailure(); }
    /// Writes a line into the status line (Label1).
    void ShowStatus(const QString& text);

private:
    struct Listed {
        QString title;
        WindowHandle window = 0;
        bool withdrawn = false;
    };

    /// Activates the found window and waits as `variant` says; on failure the variant's message.
    bool ActivateFound(SearchVariant variant);

    /// Whether the window's process runs at a higher integrity level than ours (as
    /// administrator), so that none of our keys would reach it.
    bool RunsAboveUs(WindowHandle window) const;

    WindowService& windows_;
    KeySender& keys_;
    EventLoop& loop_;
    MessageBoxes& messages_;
    LinkDisplay& display_;
    std::vector<Listed> listed_;
    QString browserTitle_;
    WindowHandle browserWindow_ = 0;
    qint16 keyRunCount_ = 0;
};

} // namespace varno
