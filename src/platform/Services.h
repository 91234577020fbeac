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
};

} // namespace varno
