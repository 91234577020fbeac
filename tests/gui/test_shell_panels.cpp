/*
 * Drives the main window through its buttons and accelerators and checks which tool panel shows,
 * what the lists hold and what the running state blocks. Each test builds a GuiFixture with
 * typical files, starts it, and finds controls by object name. VisiblePanels reduces the window to
 * a list of names, so comparing it with one name also proves that the other panels are hidden.
 * Panels other than the first are built on demand, so their controls can be looked up only after
 * the panel was opened once.
 */
#include "fakes/GuiFixture.h"
#include "widgets/Look.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <utility>

using namespace varno;
using namespace varno::test;

namespace {

// The working notice, Frame3D9, is left out, so it does not count as an open panel.
const char* const kPanels[] = {"Frame3D1", "Frame3D2", "Frame3D3", "Frame3D4", "Frame3D5", "Frame3D6"};

QStringList VisiblePanels(const GuiFixture& f)
{
    QStringList visible;
    for (const char* panel : kPanels) {
        // A panel that has not been built yet is not found and counts as hidden.
        if (const auto* built = f.Find<QWidget>(panel); built != nullptr && built->isVisible())
            visible << QString::fromLatin1(panel);
    }
    return visible;
}

/// A real click at the control's place on the window, so that whatever lies in front takes it.
void ClickWhereItLies(MainWindow& window, const QWidget* control)
{
    const QPoint centre = control->mapTo(&window, control->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
}

int Rows(const QWidget* list)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(list);
    // Gives -1 for a list that is missing or has no model, so that it cannot pass for an empty
    // list with 0 rows.
    return view && view->model() ? view->model()->rowCount() : -1;
}

/// The button and panel columns, a row for each tool panel.
void ToolPanelRows()
{
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("panel");
        QTest::newRow("Straight Line") << QStringLiteral("SLButton") << QStringLiteral("Frame3D1");
        QTest::newRow("Floor Builder") << QStringLiteral("FlButton") << QStringLiteral("Frame3D2");
        QTest::newRow("Object Mover") << QStringLiteral("Command6") << QStringLiteral("Frame3D5");
        QTest::newRow("TeleMatic") << QStringLiteral("Command9") << QStringLiteral("Frame3D4");
        QTest::newRow("script") << QStringLiteral("Command22") << QStringLiteral("Frame3D6");
}

} // namespace

// Panel switching and the running state of the main window.
class TestShellPanels final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonShowsItsPanel_data()
    {
        ToolPanelRows();
        // About opens the panel that already shows after the start, so it is kept out of the
        // shared rows, which also serve the test for panels built later.
        QTest::newRow("About") << QStringLiteral("About") << QStringLiteral("Frame3D3");
    }
    void buttonShowsItsPanel()
    {
        QFETCH(QString, button);
        QFETCH(QString, panel);
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        QCOMPARE(VisiblePanels(f), QStringList{QStringLiteral("Frame3D3")});
        // From every other panel, so that each switch hides what was showing.
        for (const char* from : {"SLButton", "FlButton", "Command6", "Command9", "Command22", "About"}) {
            // The target's own button is among these too. In that round it is clicked twice, and
            // its panel must stay open.
            QTest::mouseClick(f.Find<QPushButton>(from), Qt::LeftButton);
            QTest::mouseClick(f.window->findChild<QPushButton*>(button), Qt::LeftButton);
            QCOMPARE(VisiblePanels(f), QStringList{panel});
        }
    }

    void accelerators_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("panel");
        QTest::newRow("Alt+S") << int(Qt::Key_S) << QStringLiteral("Frame3D1");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << QStringLiteral("Frame3D2");
        QTest::newRow("Alt+M") << int(Qt::Key_M) << QStringLiteral("Frame3D5");
        QTest::newRow("Alt+T") << int(Qt::Key_T) << QStringLiteral("Frame3D4");
    }
    void accelerators()
    {
        QFETCH(int, key);
        QFETCH(QString, panel);
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        // Keyboard shortcuts work only in the active window.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // An accelerator presses its button for a moment before the click.
        QTest::keyClick(f.window.get(), Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(VisiblePanels(f), QStringList{panel});
    }

    // A tool panel is built when it is first opened: in its place, in the Tab order between
    // the About button and the panel buttons, and under the working notice.
    void panelIsBuiltWhenFirstOpened_data() { ToolPanelRows(); }
    void panelIsBuiltWhenFirstOpened()
    {
        QFETCH(QString, button);
        QFETCH(QString, panel);
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        MainWindow& w = *f.window;
        QVERIFY(f.Find<QWidget>(panel.toLatin1().constData()) == nullptr);
        f.Get<QPushButton>(button)->click();
        auto* built = f.Get(panel);
        QVERIFY(built->isVisible());
        // The panel shown at the start serves as the measure for the place and size of the others.
        QCOMPARE(built->geometry(), f.Get("Frame3D3")->geometry());

        // The focus chain is a ring of all widgets, whether or not Tab stops at them. The walk
        // goes from About to the first panel button, and meeting the window itself means it ran
        // past the expected end.
        QStringList between; // tabbable controls from the About button to the first panel button
        for (QWidget* next = f.Get("About")->nextInFocusChain(); next != f.Get("SLButton");
             next = next->nextInFocusChain()) {
            QVERIFY2(next != &w, "the panel buttons no longer follow the About button");
            between << next->objectName();
        }
        int tabbable = 0;
        for (const QWidget* control : built->findChildren<QWidget*>()) {
            // Unnamed widgets, such as the inner parts of a compound control, are passed over
            // because the comparison goes by object name.
            if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus) || control->objectName().isEmpty())
                continue;
            ++tabbable;
            QVERIFY2(between.contains(control->objectName()), qPrintable(control->objectName()));
        }
        // Without this, a panel with no tabbable controls would pass the loop unchecked.
        QVERIFY(tabbable > 0);

        w.Context().running.EnterRunningState();
        const QWidget* notice = f.Get("Frame3D9");
        // A point just above the panel's lower edge and 200 twips in from its left. It lies in
        // both the panel and the notice, as the next check confirms, so the widget hit there shows
        // which one is in front.
        const QPoint overlap = built->geometry().bottomLeft() + QPoint(TwipsToPixels(200), -2);
        QVERIFY(notice->geometry().contains(overlap));
        const QWidget* hit = w.childAt(overlap);
        QVERIFY(hit == notice || notice->isAncestorOf(hit));
        w.Context().running.LeaveRunningState();
    }

    // The lists live only while their panels show, and the typed fields stay.
    void switchEmptiesListsAndKeepsFields()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        f.WriteSettings("[Window]\nTop=0\nLeft=0\n[TeleMatic]\nNumberOfLocations= 2\nLabel 1=Home\n"
                        "Location 1=0N 0W\nLabel 2=Tower\nLocation 2=1N 1W\n[BOTScript]\n"
                        "NumberOfLines=1\nBSLine 1=WAIT 1\n");
        QVERIFY(f.Start());

        QTest::mouseClick(f.Find<QPushButton>("Command9"), Qt::LeftButton);
        // The pointer stays in use across the switches below: the panel is hidden and shown again,
        // not rebuilt, and only its rows go and come back.
        auto* coords = f.Get("CoordsList");
        QCOMPARE(Rows(coords), 2);
        QTest::mouseClick(f.Find<QPushButton>("FlButton"), Qt::LeftButton);
        QCOMPARE(Rows(coords), 0);
        QTest::mouseClick(f.Find<QPushButton>("Command9"), Qt::LeftButton);
        QCOMPARE(Rows(coords), 2);
        QTest::mouseClick(f.Find<QPushButton>("Command22"), Qt::LeftButton);
        auto* script = f.Get("ScriptList");
        QCOMPARE(Rows(coords), 0);
        // One script line is in the settings, so opening the script panel fills its list while the
        // locations list is emptied.
        QCOMPARE(Rows(script), 1);
        QTest::mouseClick(f.Find<QPushButton>("About"), Qt::LeftButton);
        QCOMPARE(Rows(script), 0);

        // hasFocus is true only in the active window, so the check on the first field below needs
        // this.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::mouseClick(f.Find<QPushButton>("SLButton"), Qt::LeftButton);
        auto* itemCount = f.Get<QLineEdit>("Text1");
        QVERIFY(itemCount->hasFocus());
        itemCount->setText(QStringLiteral("7"));
        QTest::mouseClick(f.Find<QPushButton>("Command6"), Qt::LeftButton);
        QTest::mouseClick(f.Find<QPushButton>("SLButton"), Qt::LeftButton);
        // The text survives a visit to another panel. Rebuilding the panel on each opening would
        // lose it.
        QCOMPARE(itemCount->text(), QStringLiteral("7"));
    }

    // A panel button clicked inside the other list panel's load: the panel it opened keeps its
    // list, and the one whose load it cut short shows nothing.
    void buttonClickedDuringALoad_data()
    {
        QTest::addColumn<QString>("loading");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("coordsRows");
        QTest::addColumn<int>("scriptRows");
        // The second load runs whole inside a yield of the first. Here the two locations are
        // loaded while the script load waits, and when that load resumes it must add nothing: 2
        // rows and 0.
        QTest::newRow("script, then TeleMatic") << QStringLiteral("Command22") << QStringLiteral("Command9") << 2 << 0;
        QTest::newRow("TeleMatic, then script") << QStringLiteral("Command9") << QStringLiteral("Command22") << 0 << 1;
    }
    void buttonClickedDuringALoad()
    {
        QFETCH(QString, loading);
        QFETCH(QString, clicked);
        QFETCH(int, coordsRows);
        QFETCH(int, scriptRows);
        GuiFixture f(GuiFixture::TypicalFiles);
        f.WriteSettings("[Window]\nTop=0\nLeft=0\n[TeleMatic]\nNumberOfLocations= 2\nLabel 1=Home\n"
                        "Location 1=0N 0W\nLabel 2=Tower\nLocation 2=1N 1W\n[BOTScript]\n"
                        "NumberOfLines=1\nBSLine 1=WAIT 1\n");
        QVERIFY(f.Start());
        bool clickedOnce = false;
        f.desktop.loop.onYield = [&](int) {
            // The flag is set before the click, so yields of the inner load see it already true
            // and do not click again.
            if (std::exchange(clickedOnce, true))
                return;
            f.Find<QPushButton>(clicked.toLatin1().constData())->click();
        };
        f.Find<QPushButton>(loading.toLatin1().constData())->click();
        // The handler refers to local variables that are gone before the fixture is destroyed, so
        // it must not stay set.
        f.desktop.loop.onYield = nullptr;

        // Shows that the load yielded at all. Without a yield the click would never have come in
        // between.
        QVERIFY(clickedOnce);
        const QString shown = QString::fromLatin1(clicked == u"Command9" ? "Frame3D4" : "Frame3D6");
        QCOMPARE(VisiblePanels(f), QStringList{shown});
        QCOMPARE(Rows(f.Find<QWidget>("CoordsList")), coordsRows);
        QCOMPARE(Rows(f.Find<QWidget>("ScriptList")), scriptRows);
    }

    void runningStateCoversThePanelButtons()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        MainWindow& w = *f.window;
        QTest::mouseClick(f.Find<QPushButton>("FlButton"), Qt::LeftButton);
        auto* notice = f.Find<QWidget>("Frame3D9");
        // Two ways of blocking are told apart: these lie under the notice, while the locked ones
        // below are disabled in place.
        const char* const covered[] = {"SLButton", "FlButton", "Command6", "Command9", "Label1"};
        const char* const locked[] = {"About", "Command22", "ObjectList"};

        w.Context().running.EnterRunningState();
        QVERIFY(notice->isVisible());
        QVERIFY(notice->autoFillBackground()); // the buttons must not show through
        for (const char* name : covered) {
            const QWidget* control = f.Find<QWidget>(name);
            const QWidget* hit = w.childAt(control->mapTo(&w, control->rect().center()));
            QVERIFY2(hit == notice || notice->isAncestorOf(hit), name);
        }
        for (const char* name : locked)
            QVERIFY2(!f.Find<QWidget>(name)->isEnabled(), name);
        // The panel that was open when the run began stays usable.
        QVERIFY(f.Find<QWidget>("Frame3D2")->isEnabled());

        // Neither a click on the covered buttons nor an accelerator opens another panel.
        ClickWhereItLies(w, f.Find<QWidget>("SLButton"));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
        QTest::qWait(300); // longer than an accelerator's press
        // Still the floor panel. The click would have opened Frame3D1 and Alt+T would have opened
        // Frame3D4.
        QCOMPARE(VisiblePanels(f), QStringList{QStringLiteral("Frame3D2")});

        w.Context().running.LeaveRunningState();
        QVERIFY(!notice->isVisible());
        for (const char* name : locked)
            QVERIFY2(f.Find<QWidget>(name)->isEnabled(), name);
        // The same click as during the run now reaches the button, so it was the running state
        // that stopped it before.
        ClickWhereItLies(w, f.Find<QWidget>("SLButton"));
        QCOMPARE(VisiblePanels(f), QStringList{QStringLiteral("Frame3D1")});
    }
};

QTEST_MAIN(TestShellPanels)
#include "test_shell_panels.moc"
