#include "run/RunTexts.h"

#include "text/DurationText.h"

#include <QLocale>

#include <algorithm>

namespace varno {

namespace {

double Seconds(std::chrono::microseconds time)
{
    // The floating-point duration keeps the fraction: 1 500 000 microseconds give 1.5.
    return std::chrono::duration<double>(time).count();
}

QString KeysAbout(int keys, std::chrono::microseconds time)
{
    return QStringLiteral("%1 %2, %3").arg(QString::number(keys), keys == 1 ? u"key" : u"keys", AboutText(Seconds(time)));
}

} // namespace

QString PlaceSuffix(const QString& place)
{
    return place.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(place);
}

QString TouchReason(UserAction touch)
{
    // Every value but Click reads as a key press, Nothing included, so call this only once a touch
    // is known.
    return touch == UserAction::Click ? QStringLiteral("You clicked the mouse") : QStringLiteral("You pressed a key");
}

QString LongRunQuestion(const PlanSummary& plan, std::chrono::microseconds time)
{
    return QStringLiteral("%1: %2. Start now?").arg(plan.what, KeysAbout(plan.keys, time));
}

QString GoOnQuestion(const StoppedPlace& stopped, std::chrono::microseconds restTime,
                     std::chrono::microseconds wholeTime)
{
    const int rest = std::max(stopped.plan.keys - stopped.keysSent, 0);
    // A place kept across a restart may be old: the browser must still hold that selection.
    const QString when =
        stopped.cutAt.isValid()
            ? QStringLiteral(" It was cut on %1; go on only while the browser's selection is as it was then.")
                  .arg(QLocale::c().toString(stopped.cutAt, QStringLiteral("d MMM yyyy 'at' HH:mm")))
            : QString();
    return QStringLiteral("The last %1 run stopped after %2 of %3 keys%4.%7\n\n"
                          "Yes: go on from there (%5).\n"
                          "No: start from the beginning (%6).\n"
                          "Cancel: type nothing.")
        .arg(stopped.tool, QString::number(stopped.keysSent), QString::number(stopped.plan.keys), PlaceSuffix(stopped.place),
             KeysAbout(rest, restTime), KeysAbout(stopped.plan.keys, wholeTime), when);
}

QString EndNotice(const QString& tool, bool done, int keysSent, int keysPlanned, double seconds)
{
    if (done)
        return QStringLiteral("%1 done: %2 keys in %3").arg(tool, QString::number(keysSent), ClockText(seconds));
    // The total is raised to the count sent, so 105 keys of a planned 100 read "105 of 105";
    // without a plan the count stands alone.
    const QString howMany = keysPlanned > 0 ? QStringLiteral("%1 of %2").arg(QString::number(keysSent), QString::number(std::max(keysPlanned, keysSent)))
                                            : QString::number(keysSent);
    return QStringLiteral("%1 stopped: %2 keys in %3").arg(tool, howMany, ClockText(seconds));
}

QString KeyHeldStatus()
{
    return QStringLiteral("A key is held down: varno types once it is let go.");
}

QString BusyStatus(const QString& busyWith)
{
    return QStringLiteral("Still typing for %1: wait for it to end.").arg(busyWith);
}

QString StoppedStatus(const QString& place)
{
    return place.isEmpty() ? QStringLiteral("Stopped") : QStringLiteral("Stopped at ") + place;
}

QString FailureMessage(const SendOutcome& outcome, int keysSent, int keysPlanned, const QString& place)
{
    QString why;
    switch (outcome.result) {
    case SendOutcome::Result::FocusLeft:
        why = outcome.focusTitle.isEmpty()
                  ? QStringLiteral("The keyboard focus left the browser")
                  : QStringLiteral("The keyboard focus went to \"%1\"").arg(outcome.focusTitle);
        break;
    case SendOutcome::Result::ModifierHeld:
        why = QStringLiteral("A Shift, Ctrl or Alt key stayed held down");
        break;
    case SendOutcome::Result::WindowGone:
        why = QStringLiteral("The browser window went away");
        break;
    case SendOutcome::Result::WindowHidden:
        why = QStringLiteral("The browser window was minimised or hidden");
        break;
    case SendOutcome::Result::NotInFront:
        why = QStringLiteral("The desktop did not bring the browser back to the front");
        break;
    case SendOutcome::Result::UserInput:
        why = QStringLiteral("You pressed a key or button");
        break;
    case SendOutcome::Result::KeyboardTaken:
        why = QStringLiteral("Another program took the keyboard (a menu, a window switcher or the screen lock)");
        break;
    case SendOutcome::Result::Malformed:
    case SendOutcome::Result::Delivered:
        why = QStringLiteral("A key string could not be typed");
        break;
    }
    QString howFar;
    if (keysPlanned > 0)
        howFar = QStringLiteral("stopped after %1 of %2 keys").arg(keysSent).arg(std::max(keysPlanned, keysSent));
    else
        howFar = QStringLiteral("stopped after %1 %2").arg(keysSent).arg(keysSent == 1 ? u"key" : u"keys");
    return why + QStringLiteral(": ") + howFar + PlaceSuffix(place) + QStringLiteral(". Nothing more was typed.");
}

} // namespace varno
