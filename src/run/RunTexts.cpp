/*
 * Words the sentences that frame a typing run: the question before a long one, the choice after a
 * stopped one, and the notice at its end. The functions keep no state and take counts and
 * durations already worked out. Both questions phrase keys and time through the same helper, so
 * their estimates read alike.
 */
#include "run/RunTexts.h"

#include "text/DurationText.h"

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
    // Stopping after 40 of 100 keys leaves 60; a count beyond the plan leaves 0, not a negative
    // number.
    const int rest = std::max(stopped.plan.keys - stopped.keysSent, 0);
    return QStringLiteral("The last %1 run stopped after %2 of %3 keys%4.\n\n"
                          "Yes: go on from there (%5).\n"
                          "No: start from the beginning (%6).\n"
                          "Cancel: type nothing.")
        .arg(stopped.tool, QString::number(stopped.keysSent), QString::number(stopped.plan.keys), PlaceSuffix(stopped.place),
             KeysAbout(rest, restTime), KeysAbout(stopped.plan.keys, wholeTime));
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

} // namespace varno
