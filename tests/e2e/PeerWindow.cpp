/*
 * Runs the peer program as a child process and talks to it through a temporary folder: control
 * lines go in by a FIFO, and received keys come back in a log that is read afresh on each query.
 * The constructor passes both paths to the peer and reads the window id from its standard output.
 * Log lines turn into comparable tokens on the way from Presses through KeyToken to Keys, and
 * WaitForKeys polls that chain. XProbe works apart from this, on an X connection of its own: it
 * injects input through XTest and asks the server for its state.
 */
#include "PeerWindow.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace varno::e2e {

namespace {

constexpr int kStartTimeoutMs = 10000;

QString Unescape(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size())
            ++i;
        plain += text.at(i);
    }
    return plain;
}

bool IsModifierKeysym(const QString& name)
{
    static const QStringList modifiers{
        QStringLiteral("Shift_L"), QStringLiteral("Shift_R"), QStringLiteral("Control_L"),
        QStringLiteral("Control_R"), QStringLiteral("Alt_L"), QStringLiteral("Alt_R"),
        QStringLiteral("Meta_L"), QStringLiteral("Meta_R"), QStringLiteral("Super_L"),
        QStringLiteral("Super_R"), QStringLiteral("ISO_Level3_Shift"), QStringLiteral("ISO_Level5_Shift")};
    return modifiers.contains(name);
}

} // namespace

QString PeerProgram()
{
    return QStringLiteral(VARNO_PEER_PROGRAM);
}

QString SendProgram()
{
    return QStringLiteral(VARNO_SEND_PROGRAM);
}

QString KeyToken(const QString& pressLine)
{
    // press <keysym> <modifiers> "<text>"
    const qsizetype quote = pressLine.indexOf(u'"');
    // Only the part before the quote is split, so a typed space or plus sign cannot disturb the
    // fields.
    const QStringList fields = pressLine.left(quote).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < 3 || fields.at(0) != u"press" || IsModifierKeysym(fields.at(1)))
        return {};
    const QString escaped = quote >= 0 ? pressLine.mid(quote + 1).chopped(1) : QString();
    const QStringList modifiers = fields.at(2).split(u'+');
    // An escape starting with \x marks a control character: "press c Ctrl" with the text "\x03" is
    // not printable, so the keysym name is used and the token is "Ctrl+c".
    const bool printable = !escaped.isEmpty() && !escaped.contains(QStringLiteral("\\x"));
    QString token;
    if (modifiers.contains(QStringLiteral("Ctrl")))
        token += QStringLiteral("Ctrl+");
    if (modifiers.contains(QStringLiteral("Alt")))
        token += QStringLiteral("Alt+");
    // Shift is named only where the text cannot show it: "Shift+Up", but plain "A" for a shifted
    // a.
    if (!printable && modifiers.contains(QStringLiteral("Shift")))
        token += QStringLiteral("Shift+");
    return token + (printable ? Unescape(escaped) : fields.at(1));
}

PeerWindow::PeerWindow(const Options& options)
{
    const QString fifo = folder_.filePath(QStringLiteral("control"));
    // The FIFO has to exist before the peer starts, since the peer gets its path as an argument.
    mkfifo(QFile::encodeName(fifo).constData(), 0600);
    QStringList arguments{QStringLiteral("--title"), options.title,
                          QStringLiteral("--title-as"), options.titleAs,
                          QStringLiteral("--log"), folder_.filePath(QStringLiteral("keys.log")),
                          QStringLiteral("--control"), fifo};
    if (options.hidden)
        arguments << QStringLiteral("--hidden");
    if (options.slowMs > 0)
        arguments << QStringLiteral("--slow") << QString::number(options.slowMs);
    if (!options.geometry.isEmpty())
        arguments << QStringLiteral("--geometry") << options.geometry;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(PeerProgram(), arguments);
    QDeadlineTimer deadline(kStartTimeoutMs);
    // Waits in slices of at most 100 ms, so that a peer that ends early stops the loop long before
    // the full timeout. In that case, as on a timeout, window_ stays 0.
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        if (!process_.canReadLine() && !process_.waitForReadyRead(100))
            continue;
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("ready 0x"))) {
            // The prefix "ready 0x" is 8 characters long, so "ready 0x1a00003" leaves "1a00003" to
            // be read as hexadecimal.
            window_ = line.mid(8).toULongLong(nullptr, 16);
            break;
        }
    }
}

// Asks the peer to quit and kills it only if it is still running after two seconds. The process is
// dealt with here, before the members go, so the folder with its FIFO and log outlives it.
PeerWindow::~PeerWindow()
{
    if (process_.state() != QProcess::NotRunning) {
        Command(QStringLiteral("quit"));
        if (!process_.waitForFinished(2000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
}

void PeerWindow::Command(const QString& line)
{
    const QByteArray path = QFile::encodeName(folder_.filePath(QStringLiteral("control")));
    // The peer keeps its end open, so a non-blocking open for writing never waits.
    const int fd = open(path.constData(), O_WRONLY | O_NONBLOCK);
    // With no reader on the FIFO, the non-blocking open fails at once and the command is dropped
    // without notice to the caller.
    if (fd < 0)
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    [[maybe_unused]] const ssize_t written = write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    close(fd);
}

void PeerWindow::Kill()
{
    process_.kill();
    // Waiting lets QProcess notice the end, so that the destructor then finds it not running and
    // sends no "quit".
    process_.waitForFinished(2000);
}

QStringList PeerWindow::Presses() const
{
    QFile file(folder_.filePath(QStringLiteral("keys.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList presses;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("press "))
            presses << QString::fromUtf8(line);
    }
    return presses;
}

std::vector<PeerWindow::KeyTime> PeerWindow::KeyTimes() const
{
    QFile file(folder_.filePath(QStringLiteral("keys.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<KeyTime> times;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A line such as "at down a 12345" becomes {true, "a", 12345}. Lines with another number
        // of fields are passed over, and any second word but "down" counts as a release.
        if (fields.size() == 4 && fields.at(0) == "at")
            times.push_back({fields.at(1) == "down", QString::fromUtf8(fields.at(2)), fields.at(3).toLongLong()});
    }
    return times;
}

QStringList PeerWindow::Keys() const
{
    QStringList keys;
    for (const QString& line : Presses()) {
        const QString token = KeyToken(line);
        if (!token.isEmpty())
            keys << token;
    }
    return keys;
}

// Reads the whole log again every 10 ms. The result may hold more than `count` keys, or fewer
// after a timeout, so callers have to compare the list itself.
QStringList PeerWindow::WaitForKeys(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QStringList keys = Keys();
    while (keys.size() < count && !deadline.hasExpired()) {
        QThread::msleep(10);
        keys = Keys();
    }
    return keys;
}

void PeerWindow::ClearLog()
{
    QFile file(folder_.filePath(QStringLiteral("keys.log")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

XProbe::XProbe() : display_(XOpenDisplay(nullptr)) {}

XProbe::~XProbe()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

// The key map is 256 bits, one for each keycode, and X keycodes start at 8. Keycode 38, for
// example, is bit 6 of byte 4. Names come from the first group and level, so a key held with Shift
// is still listed as "a"; "?" stands for a key without a name there.
QStringList XProbe::KeysDown()
{
    QStringList down;
    if (display_ == nullptr)
        return down;
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    for (int code = 8; code < 256; ++code) {
        if ((keys[code / 8] >> (code % 8)) & 1) {
            const char* name = XKeysymToString(XkbKeycodeToKeysym(display_, static_cast<KeyCode>(code), 0, 0));
            down << QString::fromLatin1(name != nullptr ? name : "?");
        }
    }
    return down;
}

QStringList XProbe::ModifiersDown()
{
    QStringList down;
    if (display_ == nullptr)
        return down;
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    XModifierKeymap* map = XGetModifierMapping(display_);
    // The map has eight modifiers with max_keypermod slots each, and unused slots hold 0. A key
    // bound to two modifiers is listed twice.
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
        const KeyCode code = map->modifiermap[i];
        if (code != 0 && ((keys[code / 8] >> (code % 8)) & 1)) {
            const char* name = XKeysymToString(XkbKeycodeToKeysym(display_, code, 0, 0));
            down << QString::fromLatin1(name != nullptr ? name : "?");
        }
    }
    XFreeModifiermap(map);
    return down;
}

// The key stays down on the server until a second call with `press` false, so the two calls belong
// in pairs.
void XProbe::UserKey(const char* keysymName, bool press)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(display_, code, press ? True : False, 0);
    XSync(display_, False);
}

void XProbe::UserClick(int x, int y)
{
    // Spaced as a hand makes them, so that the pointer is over the window before the press.
    XTestFakeMotionEvent(display_, -1, x, y, 0);
    XTestFakeButtonEvent(display_, 1, True, 30);
    XTestFakeButtonEvent(display_, 1, False, 30);
    XSync(display_, False);
}

int XProbe::PingAnswerMs(WindowHandle window, int timeoutMs)
{
    const Window root = DefaultRootWindow(display_);
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display_, "_NET_WM_PING", False);
    // The client answers by sending the message on to the root window (Qt, for those who
    // select StructureNotify or SubstructureRedirect there).
    XSelectInput(display_, root, StructureNotifyMask);
    // A new number for each ping keeps a late answer to an earlier ping, one that had timed out,
    // from passing as the answer to this one.
    static long token = 1000;
    const long mine = ++token;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = mine;
    event.xclient.data.l[2] = static_cast<long>(window);
    // An empty event mask makes the server deliver the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
    QElapsedTimer clock;
    clock.start();
    int answered = -1;
    while (answered < 0 && clock.elapsed() < timeoutMs) {
        // Takes all waiting events off this connection and drops those that are not the answer. A
        // ping during GrabKeyboard therefore also removes key presses that UngrabKeyboard would
        // have counted.
        while (XPending(display_) > 0) {
            XEvent reply;
            XNextEvent(display_, &reply);
            if (reply.type == ClientMessage && reply.xclient.message_type == protocols
                && static_cast<Atom>(reply.xclient.data.l[0]) == ping && reply.xclient.data.l[1] == mine)
                answered = static_cast<int>(clock.elapsed());
        }
        if (answered < 0)
            QThread::msleep(5);
    }
    XSelectInput(display_, root, NoEventMask);
    XSync(display_, False);
    return answered;
}

void XProbe::UserFocuses(WindowHandle window)
{
    XRaiseWindow(display_, window);
    // The window must be viewable at this point, or the server answers with a BadMatch error.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void XProbe::UserDrag(int x, int y, int dx, int dy, int ms)
{
    XTestFakeMotionEvent(display_, -1, x, y, 0);
    XTestFakeButtonEvent(display_, 1, True, 20);
    constexpr int kSteps = 20;
    for (int step = 1; step <= kSteps; ++step) {
        // Multiplying before dividing makes the last step land exactly on the target: with dx = 50
        // the first step moves 2 pixels and the twentieth 50. The sync and the sleep spread the
        // moves over time; an `ms` below 20 gives no sleep at all.
        XTestFakeMotionEvent(display_, -1, x + dx * step / kSteps, y + dy * step / kSteps, 0);
        XSync(display_, False);
        QThread::msleep(static_cast<unsigned long>(ms / kSteps));
    }
    XTestFakeButtonEvent(display_, 1, False, 0);
    XSync(display_, False);
}

bool XProbe::GrabKeyboard()
{
    // With owner_events False the keys are reported to this connection on the root window and not
    // to the focused window; the async modes keep input flowing meanwhile.
    return XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
           GrabSuccess;
}

int XProbe::UngrabKeyboard()
{
    XUngrabKeyboard(display_, CurrentTime);
    // Once this returns, the key events sent before the ungrab are in the local queue and can be
    // counted.
    XSync(display_, False);
    int presses = 0;
    XEvent event;
    while (XCheckTypedEvent(display_, KeyPress, &event))
        ++presses;
    // Discards what the count left in the queue, such as key releases, so that it does not reach a
    // later reader of this connection.
    XSync(display_, True);
    return presses;
}

void XProbe::LockCaps(bool on)
{
    // Sets the lock state directly, without a key event. LockMask as the affected set leaves other
    // locked modifiers, such as Num Lock, as they are.
    XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    XSync(display_, False);
}

bool XProbe::CapsLocked()
{
    XkbStateRec state{};
    return XkbGetState(display_, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask) != 0;
}

WindowHandle XProbe::Focus()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

bool XProbe::Viewable(WindowHandle window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Climbs from the focused window through its parents, because a toolkit may put the focus on a
// child of its top-level window. The climb ends at the root, whose parent is None, or after 64
// levels.
bool XProbe::HasFocus(WindowHandle window)
{
    Window focus = Focus();
    for (int depth = 0; focus != None && focus != PointerRoot && depth < 64; ++depth) {
        if (focus == window)
            return true;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, focus, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        focus = parent;
    }
    return false;
}

bool XProbe::StateAbove(WindowHandle window)
{
    const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
    const Atom above = XInternAtom(display_, "_NET_WM_STATE_ABOVE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display_, window, state, 0, 1024, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success && data != nullptr) {
        // Xlib hands out 32-bit property items as an array of longs, even where a long has 64
        // bits, hence the cast.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == above;
    }
    if (data != nullptr)
        XFree(data);
    return found;
}

QString XProbe::Geometry(WindowHandle window)
{
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0;
    int y = 0;
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
        return {};
    // The attributes give the position relative to the parent, which may be a window manager's
    // frame, so the window's own origin is translated to root coordinates.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return QStringLiteral("%1,%2 %3x%4").arg(x).arg(y).arg(attributes.width).arg(attributes.height);
}

bool XProbe::KeyboardMapHas(const char* keysymName)
{
    // A fresh connection: this one's cached map would not see another client's change.
    Display* fresh = XOpenDisplay(nullptr);
    // Xlib gives keycode 0 when no key carries the keysym.
    const bool has = XKeysymToKeycode(fresh, XStringToKeysym(keysymName)) != 0;
    XCloseDisplay(fresh);
    return has;
}

} // namespace varno::e2e
