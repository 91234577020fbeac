#pragma once

namespace varno {

class WindowService;
class KeySender;
class IniStore;
class Clipboard;
class MessageBoxes;
class EventLoop;
class Clock;
class ProgramEnd;
class UserInputWatch;
class DesktopNotices;

/// The platform services the program runs on: the real desktop, or the fakes of the tests.
struct Services {
    WindowService& windows;
    KeySender& keys;
    IniStore& ini;
    Clipboard& clipboard;
    MessageBoxes& messages;
    EventLoop& loop;
    Clock& clock;
    ProgramEnd& programEnd;
    /// The user's own keys and clicks while a run types, and the hold of Escape.
    UserInputWatch& userInput;
    DesktopNotices& notices;
};

} // namespace varno
