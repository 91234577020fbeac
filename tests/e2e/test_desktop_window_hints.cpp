// The main window's size on a real X server: the size hints it gives the window manager say
// one size (least and greatest alike) in every on-top state, so that no desktop offers to
// resize or maximize it; a window manager that lists the allowed actions lists neither.

#include "DesktopFixture.h"
#include "shell/MainWindow.h"
#include "widgets/Look.h"

#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

using namespace varno;
using namespace varno::e2e;

namespace {

struct XFreeDeleter {
    void operator()(void* data) const { XFree(data); }
};

/// The atoms of _NET_WM_ALLOWED_ACTIONS by name; empty when the window manager set none.
QStringList AllowedActions(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_ALLOWED_ACTIONS", False);
    if (XGetWindowProperty(display, window, property, 0, 1024, False, XA_ATOM, &type, &format, &count, &after,
                           &data) != Success)
        return {};
    const std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    QStringList names;
    if (type != XA_ATOM || format != 32)
        return names;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        const std::unique_ptr<char, XFreeDeleter> name(XGetAtomName(display, atoms[i]));
        if (name)
            names << QString::fromLatin1(name.get());
    }
    return names;
}

} // namespace

class TestDesktopWindowHints final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
    }

    void oneSizeInEveryOnTopState_data()
    {
        QTest::addColumn<QByteArray>("onTop");
        QTest::addColumn<bool>("switched");
        QTest::newRow("On-Top NO") << QByteArray("NO") << false;
        QTest::newRow("On-Top YES") << QByteArray("YES") << false;
        QTest::newRow("switched from NO to YES") << QByteArray("NO") << true;
    }
    void oneSizeInEveryOnTopState()
    {
        QFETCH(QByteArray, onTop);
        QFETCH(bool, switched);
        DesktopFixture desktop;
        QVERIFY(desktop.Start("[Window]\nTop=300\nLeft=300\nAlwaysOnTop=" + onTop + "\n"));
        if (switched) {
            QTest::mouseClick(desktop.Find<QWidget>(QStringLiteral("Label30")), Qt::LeftButton);
            QCOMPARE(desktop.TextOf(QStringLiteral("Label30")), QStringLiteral("On-Top YES"));
        }
        Display* display = desktop.Connection().Native();
        const auto window = static_cast<Window>(desktop.Window().winId());

        // The hints once the window manager has framed it (the client size follows the frame).
        XSizeHints hints{};
        long supplied = 0;
        QVERIFY(Eventually([&] {
            XSync(display, False);
            return XGetWMNormalHints(display, window, &hints, &supplied) != 0 && (hints.flags & PMinSize) &&
                   (hints.flags & PMaxSize) && hints.min_width == desktop.Window().width();
        }));
        QCOMPARE(hints.min_width, hints.max_width);
        QCOMPARE(hints.min_height, hints.max_height);
        QVERIFY(hints.min_width >= TwipsToPixels(mainwindow::kLayoutWidth));
        QVERIFY(hints.min_height >= TwipsToPixels(mainwindow::kLayoutHeight));

        if (!WithWindowManager())
            return;
        QStringList actions;
        Eventually([&] {
            actions = AllowedActions(display, window);
            return !actions.isEmpty();
        });
        // Mutter and openbox list them; a window manager that does not leaves nothing to check.
        for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
            QVERIFY2(!actions.contains(QLatin1String(action)), qPrintable(actions.join(u' ')));
    }
};

QTEST_MAIN(TestDesktopWindowHints)
#include "test_desktop_window_hints.moc"
