/*
 * Answers questions about X11 windows (titles, properties, nesting, focus) by asking the X server
 * anew on each call; nothing is kept between calls. The atoms from InternAtoms must exist first,
 * since many lookups compare against them. Properties other than WM_NAME are read through one
 * helper that owns Xlib's buffer, and the window tree through another. On these rest the walks up
 * to the root, the search down a frame for its client, and the focus checks, which combine both. A
 * window can vanish between two requests, so callers must read an empty value, false or 0 as a
 * possible sign of that.
 */
#include "platform/x11/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <unordered_set>

namespace varno::x11 {

namespace {

// Titles beyond this many bytes are cut; no window title comes near it.
constexpr long kMaxTitleLongs = 16384;

struct PropertyData {
    XPtr<unsigned char> data;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
};

// Success alone does not mean that the property exists: a missing one comes back with type 0 and
// no items, and one of another type than asked for with its real type and no items. Callers
// therefore check the type and format as well. Whatever lies beyond maxLongs is cut without
// notice, because the count left over is dropped.
bool ReadProperty(Display* display, Window window, Atom property, Atom type, long maxLongs,
                  PropertyData& out)
{
    unsigned char* data = nullptr;
    unsigned long after = 0;
    const int status = XGetWindowProperty(display, window, property, 0, maxLongs, False, type,
                                          &out.type, &out.format, &out.items, &after, &data);
    out.data.reset(data);
    return status == Success;
}

// Decoding with an explicit length carries a NUL into the string: the five bytes a, b, NUL, c, d
// become five characters, which are cut to "ab" here.
QString CutAtNul(QString title)
{
    const qsizetype nul = title.indexOf(QChar(u'\0'));
    if (nul >= 0)
        title.truncate(nul);
    return title;
}

// A text list from Xlib has to go back through XFreeStringList, which frees the strings along with
// the array, so XPtr does not fit.
struct StringListDeleter {
    void operator()(char** list) const
    {
        if (list != nullptr)
            XFreeStringList(list);
    }
};

} // namespace

Atoms InternAtoms(Display* display)
{
    // The position in this list is the only link between a name and its field below:
    // "_NET_WM_DESKTOP" is the fifteenth name and so atoms[14]. A name put in the middle shifts
    // every index after it; add new ones at the end.
    const char* names[] = {"WM_STATE",          "WM_PROTOCOLS",
                           "UTF8_STRING",       "_NET_WM_NAME",
                           "_NET_SUPPORTED",    "_NET_SUPPORTING_WM_CHECK",
                           "_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST",
                           "_NET_CLIENT_LIST_STACKING", "_NET_WM_STATE",
                           "_NET_WM_STATE_ABOVE", "_NET_WM_PING",
                           "_NET_WM_PID",       "_NET_CURRENT_DESKTOP",
                           "_NET_WM_DESKTOP"};
    constexpr int count = sizeof(names) / sizeof(names[0]);
    Atom atoms[count] = {};
    // One call for all names spares a round trip for each. False creates the atoms that do not
    // exist yet, so a feature nobody uses still gets an atom to compare with.
    XInternAtoms(display, const_cast<char**>(names), count, False, atoms);
    Atoms result;
    result.wmState = atoms[0];
    result.wmProtocols = atoms[1];
    result.utf8String = atoms[2];
    result.netWmName = atoms[3];
    result.netSupported = atoms[4];
    result.netSupportingWmCheck = atoms[5];
    result.netActiveWindow = atoms[6];
    result.netClientList = atoms[7];
    result.netClientListStacking = atoms[8];
    result.netWmState = atoms[9];
    result.netWmStateAbove = atoms[10];
    result.netWmPing = atoms[11];
    result.netWmPid = atoms[12];
    result.netCurrentDesktop = atoms[13];
    result.netWmDesktop = atoms[14];
    return result;
}

std::vector<unsigned long> ReadLongs(Display* display, Window window, Atom property, Atom type)
{
    PropertyData property32;
    if (!ReadProperty(display, window, property, type, 1 << 20, property32)
        || property32.type != type || property32.format != 32 || !property32.data)
        return {};
    // Xlib hands 32-bit items out as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(property32.data.get());
    // Each item fills a whole long in this buffer, eight bytes on 64-bit Linux, so the count is in
    // longs. The copy outlives the Xlib buffer, which goes with property32.
    return std::vector<unsigned long>(items, items + property32.items);
}

// Asks for zero bytes of any type, so that only the type comes back and no contents travel; an
// absent property has type 0.
bool HasProperty(Display* display, Window window, Atom property)
{
    PropertyData data;
    return ReadProperty(display, window, property, AnyPropertyType, 0, data) && data.type != 0;
}

QString WindowTitle(Display* display, const Atoms& atoms, Window window)
{
    PropertyData netName;
    // The limit counts units of four bytes, so 16384 of them let 65536 bytes through. Only a
    // failed request ends the search here; a missing, empty or differently typed _NET_WM_NAME
    // falls through to WM_NAME.
    if (!ReadProperty(display, window, atoms.netWmName, atoms.utf8String, kMaxTitleLongs, netName))
        return {}; // the window is gone
    if (netName.type == atoms.utf8String && netName.format == 8 && netName.items > 0)
        return CutAtNul(QString::fromUtf8(reinterpret_cast<const char*>(netName.data.get()),
                                          static_cast<qsizetype>(netName.items)));

    XTextProperty name{};
    if (XGetWMName(display, window, &name) == 0)
        return {};
    // Takes the buffer over before the checks below, so that their early returns release it too.
    XPtr<unsigned char> value(name.value);
    if (name.value == nullptr || name.nitems == 0 || name.format != 8)
        return {};
    const auto* bytes = reinterpret_cast<const char*>(name.value);
    const auto size = static_cast<qsizetype>(name.nitems);
    if (name.encoding == XA_STRING)
        return CutAtNul(QString::fromLatin1(bytes, size));
    if (name.encoding == atoms.utf8String)
        return CutAtNul(QString::fromUtf8(bytes, size));
    // COMPOUND_TEXT (Qt writes non-ASCII titles so) and the rest: let Xlib convert.
    char** list = nullptr;
    int count = 0;
    const int converted = Xutf8TextPropertyToTextList(display, &name, &list, &count);
    std::unique_ptr<char*, StringListDeleter> owned(list);
    // A positive result counts characters that could not be converted and still leaves a usable
    // list, so only negative ones are failures. Of several strings in WM_NAME the first is taken.
    if (converted < Success || list == nullptr || count < 1)
        return {};
    return CutAtNul(QString::fromUtf8(list[0]));
}

Window EwmhWindowManager(Display* display, const Atoms& atoms)
{
    const Window root = DefaultRootWindow(display);
    const auto check = ReadLongs(display, root, atoms.netSupportingWmCheck, XA_WINDOW);
    if (check.empty() || check.front() == 0)
        return 0;
    // A window manager that died leaves the root's property behind; its own copy proves it lives.
    const auto self = ReadLongs(display, check.front(), atoms.netSupportingWmCheck, XA_WINDOW);
    // If the root names window 500, window 500 must itself name 500; a failed read or any other
    // number counts as no window manager.
    return !self.empty() && self.front() == check.front() ? check.front() : 0;
}

bool WindowManagerSupports(Display* display, const Atoms& atoms, Atom feature)
{
    // Tested first because _NET_SUPPORTED sits on the root as well and can outlive the manager
    // that wrote it.
    if (EwmhWindowManager(display, atoms) == 0)
        return false;
    const auto supported = ReadLongs(display, DefaultRootWindow(display), atoms.netSupported, XA_ATOM);
    return std::find(supported.begin(), supported.end(), feature) != supported.end();
}

namespace {

struct Children {
    Window parent = 0;
    std::vector<Window> bottomToTop;
    bool ok = false;
};

// XQueryTree lists siblings from the bottom of the stack to the top. `ok` tells a failed query
// from a window without children, since both leave the list empty.
Children QueryChildren(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Children result;
    result.ok = XQueryTree(display, window, &root, &parent, &children, &count) != 0;
    XPtr<Window> owned(children);
    result.parent = parent;
    if (result.ok && children != nullptr)
        result.bottomToTop.assign(children, children + count);
    return result;
}

// Frames nest the client a level or two deep; deeper searches only cost round trips.
constexpr int kMaxFrameDepth = 4;

// The client inside a frame: a window the window manager lists as a client when it lists
// them, else the first one that carries WM_STATE; the frame itself when neither is found.
Window ClientIn(Display* display, const Atoms& atoms, Window frame,
                const std::unordered_set<Window>& clients)
{
    if (clients.count(frame) != 0)
        return frame;
    // An empty set switches the test to WM_STATE. With a list, WM_STATE is not consulted at all,
    // so a frame that holds no listed window stands for itself.
    const bool byList = !clients.empty();
    if (!byList && HasProperty(display, frame, atoms.wmState))
        return frame;
    // The search goes breadth first, so a client close to the frame wins over one nested deeper,
    // and among the children of one window the topmost wins.
    std::deque<std::pair<Window, int>> queue{{frame, 0}};
    while (!queue.empty()) {
        const auto [window, depth] = queue.front();
        queue.pop_front();
        const Children children = QueryChildren(display, window);
        for (auto it = children.bottomToTop.rbegin(); it != children.bottomToTop.rend(); ++it) {
            if (byList ? clients.count(*it) != 0 : HasProperty(display, *it, atoms.wmState))
                return *it;
            // The frame has depth 0. Windows at depth 3 are still queued, and their children at
            // depth 4 still tested but not queued, so the search ends four levels below the frame.
            if (depth + 1 < kMaxFrameDepth)
                queue.emplace_back(*it, depth + 1);
        }
    }
    return frame;
}

} // namespace

std::vector<Window> TopLevelClients(Display* display, const Atoms& atoms)
{
    const Window root = DefaultRootWindow(display);
    const Children top = QueryChildren(display, root);
    std::vector<Window> frontToBack(top.bottomToTop.rbegin(), top.bottomToTop.rend());

    // Under an EWMH window manager its client lists name the clients, which spares a property
    // query per window inside each frame; elsewhere WM_STATE marks them.
    const bool managed = EwmhWindowManager(display, atoms) != 0;
    std::unordered_set<Window> clients;
    if (managed) {
        for (Atom list : {atoms.netClientList, atoms.netClientListStacking}) {
            for (unsigned long client : ReadLongs(display, root, list, XA_WINDOW))
                clients.insert(client);
        }
    }
    std::vector<Window> result;
    result.reserve(frontToBack.size());
    for (Window window : frontToBack)
        result.push_back(ClientIn(display, atoms, window, clients));
    return result;
}

// A window directly below the root gives 0 as well as a failed query does, so a walk with this
// method stops before the root and cannot tell the two apart.
Window ParentOf(Display* display, Window window)
{
    const Children children = QueryChildren(display, window);
    if (!children.ok || children.parent == DefaultRootWindow(display))
        return 0;
    return children.parent;
}

bool IsInside(Display* display, Window window, Window ancestor)
{
    // Every step is a round trip, and the tree may change between them; the bound ends the walk
    // after 64 windows, the first included.
    for (int depth = 0; window != 0 && depth < 64; ++depth) {
        if (window == ancestor)
            return true;
        window = ParentOf(display, window);
    }
    return false;
}

Window TopLevelOf(Display* display, Window window)
{
    for (int depth = 0; depth < 64; ++depth) {
        // Queries the tree itself instead of using ParentOf, whose 0 would not tell a top-level
        // window from one that is gone.
        const Children children = QueryChildren(display, window);
        if (!children.ok)
            return 0;
        if (children.parent == DefaultRootWindow(display) || children.parent == 0)
            return window;
        window = children.parent;
    }
    return 0;
}

namespace {

// The window that has the input focus; 0 when none does or the root has it.
Window FocusedWindow(Display* display)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // None and PointerRoot are special values and not windows, so they must not reach the tree or
    // property queries.
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display))
        return 0;
    return focus;
}

long ProcessOf(Display* display, const Atoms& atoms, Window window)
{
    const auto pid = ReadLongs(display, window, atoms.netWmPid, XA_CARDINAL);
    return pid.empty() ? 0 : static_cast<long>(pid.front());
}

} // namespace

bool FocusInside(Display* display, Window window)
{
    const Window focus = FocusedWindow(display);
    return focus != 0 && window != 0 && IsInside(display, focus, window);
}

bool FocusBelongsTo(Display* display, const Atoms& atoms, Window target)
{
    const Window focus = FocusedWindow(display);
    if (focus == 0 || target == 0)
        return false;
    if (IsInside(display, focus, target))
        return true;
    // Another window of the same program (Wine names its process on each of its windows). A
    // window manager may focus the frame around a client, so the client is asked as well.
    const long targetProcess = ProcessOf(display, atoms, target);
    // Without this, a target that has no _NET_WM_PID would match any focused window that lacks one
    // too, as 0 equals 0.
    if (targetProcess == 0)
        return false;
    const Window top = TopLevelOf(display, focus);
    // Any one of the three may carry the process number: the focused window, the top-level window
    // around it, and the client inside that. The empty set makes ClientIn search by WM_STATE.
    for (Window window : {focus, top, top != 0 ? ClientIn(display, atoms, top, {}) : Window{0}}) {
        if (window != 0 && ProcessOf(display, atoms, window) == targetProcess)
            return true;
    }
    return false;
}

Window FocusedClient(Display* display, const Atoms& atoms)
{
    const Window focus = FocusedWindow(display);
    if (focus == 0)
        return 0;
    const Window top = TopLevelOf(display, focus);
    return top != 0 ? ClientIn(display, atoms, top, {}) : 0;
}

} // namespace varno::x11
