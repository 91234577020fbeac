#pragma once

#include "platform/KeySender.h"
#include "platform/UserInput.h"
#include "run/PlanProgress.h"

#include <QString>

#include <chrono>

namespace varno {

/// " (row 3 of 10, 27 of 100 copies)" after a count of keys; nothing when the place is unknown.
QString PlaceSuffix(const QString& place);

/// The status line while a run waits for a key of the user's to come up.
QString KeyHeldStatus();
/// The status line when a click would start a run while `busyWith` types; the box after the
/// run says it at length.
QString BusyStatus(const QString& busyWith);

/// A tool's status label after a stop: "Stopped at row 3 of 10, 27 of 100 copies", "Stopped" without a place.
QString StoppedStatus(const QString& place);

/// The message that says why a run stopped and how far it got: "The browser window went away:
/// stopped after 1240 of 6000 keys (item 21 of 100). Nothing more was typed."
QString FailureMessage(const SendOutcome& outcome, int keysSent, int keysPlanned, const QString& place = {});

/// Why a run stopped when the user touched keyboard or mouse: "You pressed a key".
QString TouchReason(UserAction touch);

/// The question before a long run: "Lay 10000 copies: 220001 keys, about 22 minutes. Start now?"
QString LongRunQuestion(const PlanSummary& plan, std::chrono::microseconds time);

/// The question when a stopped run is started again with the same fields: where it stopped,
/// when, and what going on and starting afresh take.
QString GoOnQuestion(const StoppedPlace& stopped, std::chrono::microseconds restTime,
                     std::chrono::microseconds wholeTime);

/// The desktop notice at the end of a long run: "Floor Builder done: 220001 keys in 21:04",
/// "Floor Builder stopped: 1240 of 6000 keys in 0:25".
QString EndNotice(const QString& tool, bool done, int keysSent, int keysPlanned, double seconds);

} // namespace varno
