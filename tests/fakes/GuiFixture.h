#pragma once

#include "browser_link/BrowserLink.h"
#include "fakes/FakeDesktop.h"
#include "run/AppContext.h"
#include "run/PanelContext.h"
#include "run/RunOwner.h"
#include "shell/MainWindow.h"
#include "widgets/WidgetLinkDisplay.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace varno::test {

/// Writes `text` as the whole file at `path`.
void WriteWhole(const QString& path, const QByteArray& text);
/// The whole file at `path`; nothing when it cannot be read.
QByteArray ReadWhole(const QString& path);

/// Records the running state instead of showing the working notice.
class RecordingRunningState final : public RunningState {
public:
    bool running = false;
    int enters = 0;
    int leaves = 0;
    void EnterRunningState() override
    {
        running = true;
        ++enters;
    }
    void LeaveRunningState() override
    {
        running = false;
        ++leaves;
    }
};

/// The one way a gui test sets varno up: the fakes, a temporary program folder for the settings
/// files, and then either one panel on its own (`Open`) or the whole main window (`Start`).
struct GuiFixture {
    /// The settings files the fixture starts with: none, or a short TeleMatic list and a
    /// three-object list, as the main window usually finds them.
    enum Files { NoFiles, TypicalFiles };

    explicit GuiFixture(Files files = NoFiles);

    /// The settings file of TypicalFiles: the window's place and one TeleMatic entry.
    static inline const QByteArray kTypicalSettings = "[Window]\nTop=1200\nLeft=1500\nAlwaysOnTop=NO\n\n[TeleMatic]\n"
                                                      "NumberOfLocations= 1\nLabel 1=Ground Zero\nLocation 1=0N 0W\n";

    QString SettingsPath() const;
    QString ObjectListPath() const;
    /// Writes `text` as the whole settings file (varno.ini).
    void WriteSettings(const QByteArray& text);
    /// The settings file as it is on disk now.
    QByteArray ReadSettings() const;
    /// Writes `text` as the whole object-list file (rado.ini).
    void WriteObjectList(const QByteArray& text);

    /// A panel of type `P` on `host`, over `context` instead of the main window.
    template <typename P>
    P* Open()
    {
        auto* panel = new P(context, &host);
        panel_ = panel;
        desktop.windows.ownWindowShown = true;
        return panel;
    }
    /// The main window over the fakes, its program folder `folder`.
    MainWindow& Create();
    /// Creates the main window and runs its start-up.
    bool Start();
    /// Builds every tool panel of the main window, as opening each of them would, for a test
    /// that reaches into panels it has not opened.
    void BuildPanels();

    /// The control of that name on the opened panel or the main window, or nullptr.
    template <typename T = QWidget>
    T* Find(const char* name) const
    {
        return Root()->findChild<T*>(QString::fromLatin1(name));
    }
    /// The control of that name; a test cannot go on without it.
    template <typename T = QWidget>
    T* Get(const QString& name) const
    {
        auto* widget = Root()->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    template <typename T = QWidget>
    T* Get(const char* name) const
    {
        return Get<T>(QString::fromLatin1(name));
    }
    void Click(const char* name) const { Get<QAbstractButton>(name)->click(); }
    /// Types `text` into the line edit or box of that name.
    void SetText(const QString& name, const QString& text) const;

    /// The screen's size in twips, as the position rules see it.
    static QSize ScreenTwips();

    FakeDesktop desktop;
    QTemporaryDir folder;
    QTemporaryDir userFolder;
    // What a panel opened on its own runs on: a window list and status line for the browser
    // link, the run owner and the context.
    QWidget host;
    QComboBox* windowList;
    QLabel* statusLine;
    WidgetLinkDisplay linkDisplay;
    RecordingRunningState running;
    PanelContext panelContext;
    BrowserLink& link = panelContext.link;
    RunOwner& runs = panelContext.runs;
    AppContext& context = panelContext.appContext;
    std::unique_ptr<MainWindow> window;

private:
    const QWidget* Root() const { return window ? window.get() : panel_; }

    QWidget* panel_ = &host;
};

/// Clicks and other actions at chosen points of a run, and the texts the status label shows.
/// A point is "the n-th yield after the k-th key string" (k = 0: counted from the start), so
/// every action runs inside one of the run's yields, as a real click would.
class RunScript {
public:
    RunScript(GuiFixture& f, QLabel* status);

    void At(int keyNumber, int yieldNumber, std::function<void()> action);

    /// Every text the status label showed at a yield or at the end, without repeats.
    QStringList StatusTexts();
    /// The texts from the first new one shown after `keyNumber` key strings were sent.
    QStringList StatusTextsAfterKey(int keyNumber);

private:
    struct Action {
        int keyNumber;
        int yieldNumber;
        std::function<void()> run;
        bool done;
    };

    void OnYield();
    void Sample();

    QLabel* status_;
    std::vector<Action> actions_;
    int keysSent_ = 0;
    int yieldsSinceKey_ = 0;
    QStringList statusTexts_;
    QHash<int, int> firstAfterKey_;
};

/// `keys` one after another, `times` times.
QStringList Repeat(const QStringList& keys, int times);
QStringList Repeat(const QString& keys, int times);

/// The columns of a table of controls at their places: name, text and twips.
void AddPlaceColumns();
/// A row of that table, named after its control; further columns may follow it.
QTestData& AddPlaceRow(const char* name, QStringView text, const QRect& twips);

/// The control named in the current row of that table, checked to be on `panel` at its place
/// and to show its text (a box, as an editable one); nullptr once a check has failed, the
/// failure recorded.
QWidget* ControlAtPlace(const QWidget* panel);

/// The look columns that follow a place row: `colour`, the text's colour (an invalid one is not
/// checked), and `look`, what else the control shows: "click-through" (its clicks go to what
/// lies beneath), "see-through" (no background of its own), "filled" (a background of its
/// own), "right-aligned", "7.5 pt", "checked".
void AddLookColumns();
/// Checks `control` against the look columns of the current row; false once a check has
/// failed, the failure recorded.
bool HasItsLook(const QWidget* control);
/// For a table of place and look columns: the current row's control at its place on `panel`,
/// titled `title`, with its look.
void ControlAtPlaceWithItsLook(const QGroupBox* panel, const QString& title);

/// The pixels a control placed at `twips` takes.
QRect PixelsOf(const QRect& twips);

/// What a control shows: a button's caption, a label's or box's text, a frame's title; nothing
/// for any other control.
QString TextOf(const QWidget* widget);
/// Types `text` into a line edit or an editable box, as the user leaves it; other controls
/// stay as they are.
void SetTextOf(QWidget* widget, const QString& text);

} // namespace varno::test
