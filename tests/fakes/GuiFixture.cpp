/*
 * Gives gui tests a set-up on temporary settings files, a way to act in the middle of a run, and
 * table-driven checks of single controls. A test works either on `host`, with the panel context
 * the constructor builds, or on a main window; both are handed the fakes in `desktop`. RunScript
 * hangs on the hooks of the fake key sender and event loop, so its actions run inside the yields
 * of the run being tested. The table helpers belong together: columns are added before rows, and
 * the checks fetch them by name from the current row.
 */
#include "fakes/GuiFixture.h"

#include "widgets/Look.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace varno::test {

// The text is buffered and reaches the disk when `file` goes out of scope, so a reader may open
// the path as soon as this returns.
void WriteWhole(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Members are built in the order the header declares them: `host` has to exist before its two
// children, and both children before `linkDisplay` and `panelContext`, which use them. `context`
// is a reference into `panelContext`.
GuiFixture::GuiFixture(Files files)
    : windowList(new QComboBox(&host)), statusLine(new QLabel(&host)), linkDisplay(windowList, statusLine),
      panelContext(desktop.services(), linkDisplay, running)
{
    windowList->setObjectName(QStringLiteral("Combo_ListItem"));
    statusLine->setObjectName(QStringLiteral("Label1"));
    windowList->hide();
    context.SetSettingsPath(SettingsPath());
    context.SetObjectListPath(ObjectListPath());
    host.resize(400, 400);
    if (files == TypicalFiles) {
        WriteSettings(kTypicalSettings);
        WriteObjectList("[ObjectList]\nNumberOfObjects=3\nOB 1=floor01.rwx\nOB 2=wall02.rwx\n"
                        "OB 3=tree03.rwx\n");
    }
}

QString GuiFixture::SettingsPath() const
{
    return folder.filePath(QStringLiteral("varno.ini"));
}

QString GuiFixture::ObjectListPath() const
{
    return folder.filePath(QStringLiteral("rado.ini"));
}

void GuiFixture::WriteSettings(const QByteArray& text)
{
    WriteWhole(SettingsPath(), text);
}

QByteArray GuiFixture::ReadSettings() const
{
    return ReadWhole(SettingsPath());
}

void GuiFixture::WriteObjectList(const QByteArray& text)
{
    WriteWhole(ObjectListPath(), text);
}

// From here on Find and Get search the main window, even when a panel was opened before.
MainWindow& GuiFixture::Create()
{
    window = std::make_unique<MainWindow>(desktop.services(), SettingsFolders{folder.path(), userFolder.path()});
    desktop.windows.ownWindowShown = true;
    return *window;
}

bool GuiFixture::Start()
{
    Create();
    return window->Load();
}

// Needs Create or Start first, as `window` is used without a check.
void GuiFixture::BuildPanels()
{
    window->StraightLine();
    window->FloorBuilder();
    window->MoveToCoords();
    window->TeleMatic();
    window->Script();
}

void GuiFixture::SetText(const QString& name, const QString& text) const
{
    SetTextOf(Get(name), text);
}

QSize GuiFixture::ScreenTwips()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {PixelsToTwips(screen.width()), PixelsToTwips(screen.height())};
}

// Takes over both hooks, replacing whatever a test had set there. They hold `this`, so the script
// must stay in place and alive as long as the fakes may call them. Only strings sent whole count
// as keys, and each one restarts the yield count.
RunScript::RunScript(GuiFixture& f, QLabel* status) : status_(status)
{
    f.desktop.keys.onSend = [this](int sent) {
        keysSent_ = sent;
        yieldsSinceKey_ = 0;
    };
    f.desktop.loop.onYield = [this](int) { OnYield(); };
}

// Yields count from 1: At(2, 1, f) runs f in the first yield after the second key string. Each
// action runs at most once.
void RunScript::At(int keyNumber, int yieldNumber, std::function<void()> action)
{
    actions_.push_back({keyNumber, yieldNumber, std::move(action), false});
}

// The extra sample catches a text set after the last yield.
QStringList RunScript::StatusTexts()
{
    Sample();
    return statusTexts_;
}

// If A is seen before any key and B, then C, after the second, the map holds 0 -> 0 and 2 -> 1, so
// key 2 gives B and C. A key number without an entry starts at the list's end and gives nothing.
QStringList RunScript::StatusTextsAfterKey(int keyNumber)
{
    Sample();
    return statusTexts_.mid(firstAfterKey_.value(keyNumber, static_cast<int>(statusTexts_.size())));
}

// Samples before the actions, so a text they overwrite is still recorded, and after each one. An
// action must not call At, because growing `actions_` would invalidate the loop.
void RunScript::OnYield()
{
    ++yieldsSinceKey_;
    Sample();
    for (Action& action : actions_) {
        if (!action.done && action.keyNumber == keysSent_ && action.yieldNumber == yieldsSinceKey_) {
            action.done = true; // before running: the action may yield in turn
            action.run();
            Sample();
        }
    }
}

// Only a text equal to the last one is dropped: A, B, A stays three entries. The index is stored
// before the append, so it is that of the new text.
void RunScript::Sample()
{
    if (statusTexts_.isEmpty() || statusTexts_.last() != status_->text()) {
        if (!firstAfterKey_.contains(keysSent_))
            firstAfterKey_.insert(keysSent_, static_cast<int>(statusTexts_.size()));
        statusTexts_ << status_->text();
    }
}

QStringList Repeat(const QStringList& keys, int times)
{
    QStringList all;
    for (int i = 0; i < times; ++i)
        all << keys;
    return all;
}

QStringList Repeat(const QString& keys, int times)
{
    return Repeat(QStringList{keys}, times);
}

void AddPlaceColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips");
}

// The values must follow the column order of AddPlaceColumns. The returned row lets a caller
// stream the look columns after them.
QTestData& AddPlaceRow(const char* name, QStringView text, const QRect& twips)
{
    return QTest::newRow(name) << QString::fromLatin1(name) << text.toString() << twips;
}

// Calls qVerify and qCompare directly because the QVERIFY and QCOMPARE macros return without a
// value, which a function returning a pointer cannot do.
QWidget* ControlAtPlace(const QWidget* panel)
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, twips);
    auto* widget = panel->findChild<QWidget*>(name);
    if (!QTest::qVerify(widget != nullptr, "widget", "no control of that name", __FILE__, __LINE__))
        return nullptr;
    if (!QTest::qCompare(widget->geometry(), PixelsOf(twips), "geometry()", "PixelsOf(twips)", __FILE__,
                         __LINE__))
        return nullptr;
    if (!QTest::qCompare(TextOf(widget), text, "TextOf(widget)", "text", __FILE__, __LINE__))
        return nullptr;
    // A box's text in the table is the one typed into it.
    if (const auto* box = qobject_cast<const QComboBox*>(widget);
        box && !QTest::qVerify(box->isEditable(), "isEditable()", "the box takes no typing", __FILE__, __LINE__))
        return nullptr;
    return widget;
}

void AddLookColumns()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QStringList>("look");
}

bool HasItsLook(const QWidget* control)
{
    QFETCH(QColor, colour);
    QFETCH(QStringList, look);
    if (colour.isValid()
        && !QTest::qCompare(TextColour(control), colour, "TextColour(control)", "colour", __FILE__, __LINE__))
        return false;
    // `shown` stays false for a control of the wrong type, so the trait fails. A misspelt trait
    // aborts the test program instead of passing unnoticed.
    for (const QString& trait : look) {
        bool shown = false;
        if (trait == u"click-through")
            shown = control->testAttribute(Qt::WA_TransparentForMouseEvents);
        else if (trait == u"see-through")
            shown = !control->autoFillBackground();
        else if (trait == u"filled")
            shown = control->autoFillBackground();
        else if (trait == u"right-aligned")
            shown = qobject_cast<const QLabel*>(control)
                    && (qobject_cast<const QLabel*>(control)->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignRight;
        else if (trait == u"7.5 pt")
            shown = control->font().pointSizeF() == 7.5;
        else if (trait == u"checked")
            shown = qobject_cast<const QAbstractButton*>(control)
                    && qobject_cast<const QAbstractButton*>(control)->isChecked();
        else
            qFatal("no look named %s", qPrintable(trait));
        if (!QTest::qVerify(shown, qPrintable(trait), "the control does not show it", __FILE__, __LINE__))
            return false;
    }
    return true;
}

// The result of HasItsLook can be dropped, as a failure is already recorded with QTest.
void ControlAtPlaceWithItsLook(const QGroupBox* panel, const QString& title)
{
    if (!QTest::qCompare(panel->title(), title, "panel->title()", "title", __FILE__, __LINE__))
        return;
    if (const QWidget* control = ControlAtPlace(panel))
        HasItsLook(control);
}

// Width and height are converted on their own, not taken from a converted right or bottom edge.
QRect PixelsOf(const QRect& twips)
{
    return {TwipsToPixels(twips.x()), TwipsToPixels(twips.y()), TwipsToPixels(twips.width()),
            TwipsToPixels(twips.height())};
}

QString TextOf(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
        return frame->title();
    return {};
}

// setEditText does nothing on a box that is not editable, and leaves the current index alone on
// one that is.
void SetTextOf(QWidget* widget, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setEditText(text);
}

} // namespace varno::test
