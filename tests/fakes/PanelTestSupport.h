#pragma once

#include "fakes/PanelHarness.h"

#include <QAbstractButton>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTest>

#include <functional>
#include <vector>

class QLabel;
class QWidget;

namespace varno::test {

/// A panel of type `P` over the fakes, its controls found by their names.
template <typename P>
struct PanelRig {
    PanelHarness h;
    P* panel = new P(h.context, &h.host);

    /// The control of that name; a test cannot go on without it.
    template <typename T = QWidget>
    T* Get(const char* name)
    {
        auto* widget = panel->template findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    void Click(const char* name) { Get<QAbstractButton>(name)->click(); }
};

/// Clicks and other actions at chosen points of a run, and the texts the status label shows.
/// A point is "the n-th yield after the k-th key string" (k = 0: counted from the start), so
/// every action runs inside one of the run's yields, as a real click would.
class RunScript {
public:
    RunScript(PanelHarness& h, QLabel* status);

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

/// The pixels a control placed at `twips` takes.
QRect PixelsOf(const QRect& twips);

/// What a control shows: a button's caption, a label's or box's text, a frame's title; nothing
/// for any other control.
QString TextOf(const QWidget* widget);

} // namespace varno::test
