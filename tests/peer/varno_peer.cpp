// A stand-in for the browser on an X11 desktop: one top-level window with a given title that
// logs every key press it receives, one line each, flushed per line:
//
//   press <keysym name> <modifiers or -> "<text the key typed, C-escaped>"
//
// and, before it, the server's time of every press and release, modifier keys included:
//
//   at <down|up> <keysym name> <server time in ms>
//
// Plain Xlib, so that no toolkit takes options out of argv. It answers _NET_WM_PING like a
// real application, and it takes commands, one per line, from a FIFO:
//
//   title <text>   set the title           map / unmap / iconify   show, hide, minimise
//   raise          to the front            quit                    end
//   desktop N      ask the window manager to move it to virtual desktop N
//   grab           take the keyboard into this window, as an open menu does
//   grab root      take the keyboard on the root window, as a switcher or screen lock does
//   ungrab         let the keyboard go            focus   take the focus, as a click would
//   key NAME       press the key of keysym NAME for 30 ms through XTest, as the user's keyboard
//
// Keys that a grab brings are logged as any other.
//
// Usage: varno_peer --title TEXT [--log FILE] [--control FIFO] [--title-as both|wm|none]
//                   [--hidden] [--slow MS] [--geometry WxH+X+Y]
// Prints "ready 0x<window id>" on stdout once the window is mapped (or created, with --hidden).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/select.h>
#include <unistd.h>

namespace {

// Defaults stand for options that are not given: a 320x200 window at 0,0 with both title
// properties. An empty log or control name means that the peer opens no such file.
struct Options {
    std::string title;
    std::string log;
    std::string control;
    std::string titleAs = "both";
    bool hidden = false;
    int slowMs = 0;
    unsigned width = 320, height = 200;
    int x = 0, y = 0;
};

// Exits with status 2 for a bad command line; the Peer constructor exits with 1 when the display,
// log or FIFO cannot be opened, so a caller can tell the two apart. Being noreturn, it also lets
// value() in ParseOptions call it without returning a string.
[[noreturn]] void Usage(const char* problem)
{
    std::fprintf(stderr, "varno_peer: %s\nusage: varno_peer --title TEXT [--log FILE] [--control FIFO] "
                         "[--title-as both|wm|none] [--hidden] [--slow MS] [--geometry WxH+X+Y]\n",
                 problem);
    std::exit(2);
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Moves i on to the value, so that the loop's own ++i then skips it. The value is taken as
        // it is: "--log --hidden" logs to a file named "--hidden".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage("an option lacks its value");
            return argv[++i];
        };
        if (option == "--title")
            options.title = value();
        else if (option == "--log")
            options.log = value();
        else if (option == "--control")
            options.control = value();
        else if (option == "--title-as")
            options.titleAs = value();
        else if (option == "--hidden")
            options.hidden = true;
        else if (option == "--slow")
            options.slowMs = std::atoi(value().c_str());
        else if (option == "--geometry") {
            const std::string geometry = value();
            // All four numbers must convert: "640x480+10+20" gives width 640, height 480, x 10 and
            // y 20. A negative offset is written after the plus, as in "320x200+-10+0".
            if (std::sscanf(geometry.c_str(), "%ux%u+%d+%d", &options.width, &options.height,
                            &options.x, &options.y) != 4)
                Usage("the geometry is not WxH+X+Y");
        } else
            Usage("unknown option");
    }
    if (options.titleAs != "both" && options.titleAs != "wm" && options.titleAs != "none")
        Usage("--title-as takes both, wm or none");
    return options;
}

// Single-threaded: the constructor connects and creates the window, then Run alternates between X
// events and FIFO commands until running_ turns false. Everything shares the one display
// connection, so a handler that waits holds up both sources.
class Peer {
public:
    explicit Peer(const Options& options) : options_(options)
    {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            std::fputs("varno_peer: cannot open the display\n", stderr);
            std::exit(1);
        }
        if (!options.log.empty()) {
            log_ = std::fopen(options.log.c_str(), "a");
            if (log_ == nullptr) {
                std::perror("varno_peer: log");
                std::exit(1);
            }
        }
        // False creates an atom that does not exist yet, so the comparisons in Handle work even if
        // this is the first client on the server to name it.
        wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        wmDelete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        netWmPing_ = XInternAtom(display_, "_NET_WM_PING", False);
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        utf8String_ = XInternAtom(display_, "UTF8_STRING", False);

        const int screen = DefaultScreen(display_);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = WhitePixel(display_, screen);
        // StructureNotifyMask brings the MapNotify that triggers the ready line; without it a
        // visible peer would never announce itself.
        attributes.event_mask = KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
        window_ = XCreateWindow(display_, RootWindow(display_, screen), options.x, options.y,
                                options.width, options.height, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        XWMHints hints{};
        // The input hint tells the window manager that this window wants the keyboard focus; a
        // window without it may be passed over when activated.
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        XSetWMHints(display_, window_, &hints);
        XSizeHints size{};
        // USPosition marks the position as the user's choice, which window managers tend to
        // respect where they would otherwise place the window themselves.
        size.flags = USPosition | PPosition;
        size.x = options.x;
        size.y = options.y;
        XSetWMNormalHints(display_, window_, &size);
        Atom protocols[] = {wmDelete_, netWmPing_};
        XSetWMProtocols(display_, window_, protocols, 2);
        // Set before the window is mapped, so that the window manager and any search find the
        // title as soon as the window shows.
        SetTitle(options.title);

        // Selects Xlib's built-in input method instead of the one named in XMODIFIERS, so the text
        // logged does not depend on an input method server. It must come before XOpenIM, which
        // reads the modifiers.
        XSetLocaleModifiers("@im=none");
        // May fail, for instance when Xlib does not support the locale; inputContext_ then stays
        // null and LogPress falls back to XLookupString.
        inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr);
        if (inputMethod_ != nullptr)
            inputContext_ = XCreateIC(inputMethod_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                      XNClientWindow, window_, XNFocusWindow, window_, nullptr);
        ReadModifierNames();

        if (!options.control.empty()) {
            // Read and write, so that the FIFO never reports an end when a writer closes it.
            control_ = open(options.control.c_str(), O_RDWR | O_NONBLOCK);
            if (control_ < 0) {
                std::perror("varno_peer: control");
                std::exit(1);
            }
        }
        // An unmapped window gets no MapNotify, so readiness is announced here. XSync first waits
        // until the server has handled the requests above, so the id printed belongs to a window
        // that exists.
        if (options.hidden) {
            XSync(display_, False);
            Ready();
        } else {
            XMapWindow(display_, window_);
        }
        XFlush(display_);
    }

    int Run()
    {
        const int connection = ConnectionNumber(display_);
        while (running_) {
            // Xlib's own queue is emptied before select, because a call that waited for a reply
            // may already have read events off the socket. Those would not make the socket
            // readable again, and select could sleep with key presses waiting. XPending also
            // flushes the output buffer.
            while (running_ && XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                // Lets the input method take the events it needs, such as those of a compose
                // sequence; they must not be logged as presses.
                if (XFilterEvent(&event, None))
                    continue;
                Handle(event);
            }
            if (!running_)
                break;
            fd_set read;
            FD_ZERO(&read);
            FD_SET(connection, &read);
            if (control_ >= 0)
                FD_SET(control_, &read);
            // Without a FIFO control_ is -1, and the maximum is then simply the connection. There
            // is no timeout: the peer sleeps until one of the two has data.
            if (select(std::max(connection, control_) + 1, &read, nullptr, nullptr, nullptr) < 0
                && errno != EINTR)
                break;
            if (control_ >= 0 && FD_ISSET(control_, &read))
                ReadCommands();
        }
        if (log_ != nullptr)
            std::fclose(log_);
        XCloseDisplay(display_);
        return 0;
    }

private:
    // With "wm" a later title command changes WM_NAME alone, and with "none" it changes nothing,
    // so the choice made at the start holds for the whole run.
    void SetTitle(const std::string& title)
    {
        if (options_.titleAs == "none")
            return;
        if (options_.titleAs == "both")
            XChangeProperty(display_, window_, netWmName_, utf8String_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(title.data()),
                            static_cast<int>(title.size()));
        // WM_NAME as Latin-1 STRING where it fits, else COMPOUND_TEXT, as toolkits write it.
        char* list[] = {const_cast<char*>(title.c_str())};
        XTextProperty name{};
        // A positive result counts characters that could not be converted, and the property is
        // still usable; negative results are errors and leave no property to set or free.
        if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &name) >= Success) {
            XSetWMName(display_, window_, &name);
            XFree(name.value);
        }
        XFlush(display_);
    }

    void Ready()
    {
        std::printf("ready 0x%lx\n", window_);
        std::fflush(stdout);
    }

    void Handle(XEvent& event)
    {
        switch (event.type) {
        case MapNotify:
            // The map command and a return from the iconified state bring further MapNotify
            // events; the flag keeps the ready line to one. With --hidden the flag is still unset,
            // so the first mapping prints the line again.
            if (!announced_) {
                announced_ = true;
                Ready();
            }
            break;
        // The keyboard layout or modifier assignment changed: Xlib's cached tables and the names
        // used by ModifierText must both follow, or later lines would be logged under the old
        // mapping.
        case MappingNotify:
            XRefreshKeyboardMapping(&event.xmapping);
            ReadModifierNames();
            break;
        case KeyPress:
            LogTime(event.xkey, "down");
            LogPress(event.xkey);
            // Plays a busy application: the press is already logged, but later events, pings and
            // commands wait. 1500 ms becomes 1 s and 500000000 ns, as tv_nsec must stay below one
            // second.
            if (options_.slowMs > 0) {
                timespec wait{options_.slowMs / 1000, (options_.slowMs % 1000) * 1000000L};
                nanosleep(&wait, nullptr);
            }
            break;
        case KeyRelease:
            LogTime(event.xkey, "up");
            break;
        case ClientMessage:
            if (event.xclient.message_type != wmProtocols_)
                break;
            if (static_cast<Atom>(event.xclient.data.l[0]) == wmDelete_) {
                running_ = false;
            } else if (static_cast<Atom>(event.xclient.data.l[0]) == netWmPing_) {
                // The ping protocol wants the same message back on the root window with only the
                // window field changed, so the copy keeps the timestamp by which the window
                // manager matches the answer.
                XEvent reply = event;
                reply.xclient.window = DefaultRootWindow(display_);
                XSendEvent(display_, reply.xclient.window, False,
                           SubstructureNotifyMask | SubstructureRedirectMask, &reply);
                XFlush(display_);
            }
            break;
        default:
            break;
        }
    }

    void LogTime(XKeyEvent& key, const char* what)
    {
        if (log_ == nullptr)
            return;
        // Index 0 is the unshifted keysym, so a key has the same name going down and up even if
        // Shift changes in between: Shift+A is logged here as "a", but as "A" by LogPress.
        const char* name = XKeysymToString(XLookupKeysym(&key, 0));
        std::fprintf(log_, "at %s %s %lu\n", what, name != nullptr ? name : "?", key.time);
        std::fflush(log_);
    }

    // Builds the whole line first and writes it in one go. key.state holds the modifiers as they
    // were before this press, so pressing Shift alone logs "-".
    void LogPress(XKeyEvent& key)
    {
        char text[64] = {};
        KeySym keysym = NoSymbol;
        int length = 0;
        if (inputContext_ != nullptr) {
            Status status = 0;
            length = Xutf8LookupString(inputContext_, &key, text, sizeof text - 1, &keysym, &status);
            // The text counts only with these two statuses. On XBufferOverflow the return value is
            // the size needed, not the number of bytes stored in text.
            if (status != XLookupChars && status != XLookupBoth)
                length = 0;
            // Without a keysym from the input method, the name comes from the key itself, from
            // column 1 with Shift and column 0 otherwise.
            if (status != XLookupKeySym && status != XLookupBoth)
                keysym = XLookupKeysym(&key, (key.state & ShiftMask) ? 1 : 0);
        } else {
            length = XLookupString(&key, text, sizeof text - 1, &keysym, nullptr);
        }
        if (length < 0 || length >= static_cast<int>(sizeof text))
            length = 0;
        const char* name = XKeysymToString(keysym);
        std::string line = "press ";
        if (name != nullptr) {
            line += name;
        } else {
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%lx", keysym);
            line += hex;
        }
        line += ' ';
        line += ModifierText(key.state);
        line += " \"";
        for (int i = 0; i < length; ++i) {
            // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and pass through
            // unescaped. Return, byte 0x0d, becomes \x0d, and a quote gets a backslash, which
            // keeps each press on one line that can be parsed.
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte == '\\' || byte == '"') {
                line += '\\';
                line += static_cast<char>(byte);
            } else if (byte < 0x20 || byte == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                line += escaped;
            } else {
                line += static_cast<char>(byte);
            }
        }
        line += "\"\n";
        if (log_ != nullptr) {
            std::fputs(line.c_str(), log_);
            std::fflush(log_);
        }
    }

    // Bits 0 to 2 have fixed meanings, but Mod1 to Mod5 are assigned by the server, so the Alt bit
    // is found by looking for the Alt keys. The others keep their number: index 3 is "Mod1", index
    // 7 is "Mod5".
    void ReadModifierNames()
    {
        for (auto& name : modifierNames_)
            name.clear();
        modifierNames_[0] = "Shift";
        modifierNames_[1] = "Lock";
        modifierNames_[2] = "Ctrl";
        XModifierKeymap* map = XGetModifierMapping(display_);
        for (int index = 3; index < 8; ++index) {
            modifierNames_[index] = "Mod" + std::to_string(index - 2);
            for (int slot = 0; map != nullptr && slot < map->max_keypermod; ++slot) {
                // The map is eight rows of max_keypermod keycodes: with 4 per row, Mod1 starts at
                // entry 12. A keycode of 0 marks an unused slot.
                const KeyCode code = map->modifiermap[index * map->max_keypermod + slot];
                const KeySym keysym = code != 0 ? XKeycodeToKeysymCompat(code) : NoSymbol;
                if (keysym == XK_Alt_L || keysym == XK_Alt_R)
                    modifierNames_[index] = "Alt";
            }
        }
        if (map != nullptr)
            XFreeModifiermap(map);
    }

    KeySym XKeycodeToKeysymCompat(KeyCode code)
    {
        int perKeycode = 0;
        KeySym* keysyms = XGetKeyboardMapping(display_, code, 1, &perKeycode);
        const KeySym first = keysyms != nullptr && perKeycode > 0 ? keysyms[0] : NoSymbol;
        if (keysyms != nullptr)
            XFree(keysyms);
        return first;
    }

    // Joins the names of the set bits in bit order: state 0x5 gives "Shift+Ctrl". Bits from 8 up,
    // such as held mouse buttons, are left out.
    std::string ModifierText(unsigned state) const
    {
        std::string text;
        for (int index = 0; index < 8; ++index) {
            if (state & (1u << index)) {
                if (!text.empty())
                    text += '+';
                text += modifierNames_[index];
            }
        }
        return text.empty() ? "-" : text;
    }

    void ReadCommands()
    {
        char buffer[4096];
        for (;;) {
            // The FIFO is non-blocking, so the loop ends with an error result once it is empty; a
            // blocking read would stop the X events here.
            const ssize_t got = read(control_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
        // Only complete lines are run. A command whose newline has not arrived stays in pending_
        // for the next call, so a writer may send it in pieces. Unknown commands are dropped
        // without a word.
        for (std::size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
            const std::string command = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (command.rfind("title ", 0) == 0)
                SetTitle(command.substr(6));
            else if (command == "map")
                XMapRaised(display_, window_);
            else if (command == "raise")
                XRaiseWindow(display_, window_);
            else if (command == "unmap")
                XUnmapWindow(display_, window_);
            else if (command == "iconify")
                XIconifyWindow(display_, window_, DefaultScreen(display_));
            else if (command.rfind("desktop ", 0) == 0)
                MoveToDesktop(std::atol(command.c_str() + 8));
            else if (command == "quit")
                running_ = false;
            else if (command == "grab" || command == "grab root")
                XGrabKeyboard(display_, command == "grab" ? window_ : DefaultRootWindow(display_), False,
                              GrabModeAsync, GrabModeAsync, CurrentTime);
            else if (command.rfind("key ", 0) == 0) {
                const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(command.c_str() + 4));
                // The events pass through the server like real key strokes and reach whichever
                // window has the focus or a grab, not necessarily this one. The server waits the
                // 30 ms before the release, so the peer does not sleep.
                XTestFakeKeyEvent(display_, code, True, 0);
                XTestFakeKeyEvent(display_, code, False, 30);
            } else if (command == "ungrab")
                XUngrabKeyboard(display_, CurrentTime);
            else if (command == "focus") {
                XRaiseWindow(display_, window_);
                XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
            }
            XFlush(display_);
        }
    }

    // As a client asks for it (EWMH _NET_WM_DESKTOP, source "application").
    void MoveToDesktop(long desktop)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = XInternAtom(display_, "_NET_WM_DESKTOP", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = desktop;
        event.xclient.data.l[1] = 1;
        XSendEvent(display_, DefaultRootWindow(display_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    // A reference, not a copy: the Options must outlive the Peer, as they do in main.
    const Options& options_;
    Display* display_ = nullptr;
    Window window_ = 0;
    FILE* log_ = nullptr;
    int control_ = -1;
    std::string pending_;
    XIM inputMethod_ = nullptr;
    XIC inputContext_ = nullptr;
    Atom wmProtocols_ = 0, wmDelete_ = 0, netWmPing_ = 0, netWmName_ = 0, utf8String_ = 0;
    std::string modifierNames_[8];
    bool announced_ = false;
    bool running_ = true;
};

} // namespace

int main(int argc, char** argv)
{
    // Key texts and titles are UTF-8 whatever the caller's locale.
    const char* locale = std::setlocale(LC_ALL, "");
    if (locale == nullptr || (std::strstr(locale, "UTF-8") == nullptr && std::strstr(locale, "utf8") == nullptr))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    const Options options = ParseOptions(argc, argv);
    // Built after the locale is set, since XOpenIM and the text conversion in SetTitle both depend
    // on it.
    Peer peer(options);
    return peer.Run();
}
