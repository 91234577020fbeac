// The layer rule of CONTRIBUTING, read from the sources' #include lines: each folder includes
// only the folders below it (app, shell, tools and navigation, widgets, run, settings,
// browser_link, platform, text), and a backend's room (platform/x11, win32, posix, dbus) only
// from a room of platform/.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Ordered from top to bottom, so a larger index is a lower layer. Folders sharing one entry,
// parted by a blank, are on the same level and may not include each other.
const QStringList kLayers{u"app"_s, u"shell"_s, u"tools navigation"_s, u"widgets"_s, u"run"_s,
                          u"settings"_s, u"browser_link"_s, u"platform"_s, u"text"_s};
// Rooms missing here, such as platform/files, follow the layer order alone.
const QStringList kBackendRooms{u"x11"_s, u"win32"_s, u"posix"_s, u"dbus"_s};

// The index of the folder's layer, or -1 when no entry has it; the empty name gives -1 too.
int LayerOf(const QString& folder)
{
    for (qsizetype layer = 0; layer < kLayers.size(); ++layer) {
        if (kLayers[layer].split(u' ').contains(folder))
            return static_cast<int>(layer);
    }
    return -1;
}

/// What is wrong with `file` (a path below the project, "src/run/RunOwner.cpp") including
/// `include` (as written between the quotes); empty when the rule allows it.
QString Fault(const QString& file, const QString& include)
{
    // Dropping "src" makes both trees start with the layer's folder: "src/run/RunOwner.cpp"
    // becomes run, RunOwner.cpp, and "app/main.cpp" stays as it is.
    QStringList from = file.split(u'/');
    if (from.first() == u"src")
        from.removeFirst();
    const QString fromFolder = from.size() > 1 ? from.first() : QString();
    const QStringList to = include.split(u'/');
    if (to.size() < 2)
        return {}; // a file beside it, or one CMake generates
    const int fromLayer = LayerOf(fromFolder);
    const int toLayer = LayerOf(to.first());
    // This must come before the comparison: an unknown folder has layer -1, and text, layer 8,
    // would then count as below it and be allowed.
    if (fromLayer < 0 || toLayer < 0)
        return u"a folder outside the layers"_s;
    // run is layer 4 and widgets 3, so run including widgets is refused. Equal layers are refused
    // as well, which keeps tools and navigation apart; only the folder itself is exempt.
    if (to.first() != fromFolder && toLayer <= fromLayer)
        return u"%1 may not use %2"_s.arg(fromFolder, to.first());
    if (to.first() == u"platform" && to.size() > 2 && kBackendRooms.contains(to[1])) {
        // A file directly in platform/ has two parts left and is an interface, not a room; three
        // or more parts mean it lies in a room.
        const bool fromRoom = fromFolder == u"platform" && from.size() > 2;
        if (!fromRoom)
            return u"a backend's room is used only from a room of platform/"_s;
        const QStringList desktops{u"x11"_s, u"win32"_s};
        // Reading from[1] relies on the check above, which leaves only paths of at least three
        // parts. posix and dbus are not desktops, so x11 may include them.
        if (desktops.contains(from[1]) && desktops.contains(to[1]) && from[1] != to[1])
            return u"one desktop's backend uses the other's"_s;
    }
    return {};
}

} // namespace

// Tests the rule twice: first Fault itself on made-up pairs, so that a rule that lets too much
// through is noticed, then the real source tree with it.
class TestLayers final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ruleJudgesAnInclude_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a layer below") << u"src/shell/MainWindow.cpp"_s << u"widgets/Look.h"_s << true;
        QTest::newRow("the same folder") << u"src/run/RunOwner.cpp"_s << u"run/RunTexts.h"_s << true;
        QTest::newRow("main uses every layer") << u"app/main.cpp"_s << u"shell/MainWindow.h"_s << true;
        QTest::newRow("upwards") << u"src/run/RunOwner.cpp"_s << u"widgets/Look.h"_s << false;
        QTest::newRow("the bottom uses nothing") << u"src/text/NumberText.cpp"_s << u"platform/Clock.h"_s << false;
        QTest::newRow("the panels' two folders") << u"src/tools/Pick.cpp"_s << u"navigation/ScriptLine.h"_s << false;
        QTest::newRow("a backend from above platform") << u"src/run/RunOwner.cpp"_s << u"platform/x11/X11Windows.h"_s << false;
        QTest::newRow("a backend from an interface") << u"src/platform/TypingLoop.cpp"_s << u"platform/posix/TerminationSignals.h"_s << false;
        QTest::newRow("a backend from main") << u"app/main.cpp"_s << u"platform/win32/Win32KeySender.h"_s << false;
        QTest::newRow("a room of portable code from main") << u"app/main.cpp"_s << u"platform/files/FileIniStore.h"_s << true;
        QTest::newRow("the X11 backend uses POSIX and D-Bus") << u"src/platform/x11/X11Backend.cpp"_s << u"platform/dbus/DBusNotices.h"_s << true;
        QTest::newRow("one desktop's backend the other's") << u"src/platform/win32/Win32Backend.cpp"_s << u"platform/x11/X11Windows.h"_s << false;
        QTest::newRow("an unknown folder") << u"src/gadgets/Thing.cpp"_s << u"text/NumberText.h"_s << false;
    }
    void ruleJudgesAnInclude()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        // Only allowed or refused is compared, not which of the messages came back.
        QCOMPARE(Fault(file, include).isEmpty(), allowed);
    }

    // Every #include "..." of the program's own sources, the other desktop's backend too.
    void sourcesKeepTheLayers()
    {
        const QString root = QStringLiteral(VARNO_SOURCE_DIR);
        // Takes quoted includes only; system headers in angle brackets do not match. Lines are
        // read as text, without regard to #if, so code for another platform is judged as well.
        const QRegularExpression includeLine(u"^\\s*#\\s*include\\s*\"([^\"]+)\""_s);
        QStringList faults;
        int files = 0;
        for (const QString& top : {u"src"_s, u"app"_s}) {
            QDirIterator it(root + u'/' + top, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // Cuts off the root and the slash after it, leaving the "src/..." or "app/..."
                // form that Fault expects.
                const QString file = path.mid(root.size() + 1);
                QFile source(path);
                QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(path));
                ++files;
                for (const QByteArray& line : source.readAll().split('\n')) {
                    const QRegularExpressionMatch match = includeLine.match(QString::fromUtf8(line));
                    if (!match.hasMatch())
                        continue;
                    // Faults are collected rather than failing at once, so one run lists them all.
                    if (const QString fault = Fault(file, match.captured(1)); !fault.isEmpty())
                        faults << u"%1 includes %2: %3"_s.arg(file, match.captured(1), fault);
                }
            }
        }
        // A wrong root would yield no files and therefore no faults; this keeps such an empty
        // search from passing.
        QVERIFY(files > 100);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "test_layers.moc"
