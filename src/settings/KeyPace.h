#pragma once

#include "platform/KeyPacing.h"

#include <QString>

namespace varno {

class IniStore;
class SettingsFile;

// Section "Keys" of the settings file gives the key pace, a `KeyPacing`: how long each key is
// held and how long the sender waits after it (missing: the sender's own pace). A slow receiver
// needs more of both: one that reads the key state once a frame misses presses shorter than its
// frame, and one that handles keys slower than they come keeps moving for seconds after the
// sender has stopped.

/// The largest hold: the X server's autorepeat starts at 500 ms or more, and a key held that
/// long would type twice.
inline constexpr double kMaxHoldMs = 200;
inline constexpr double kMaxGapMs = 1000;

/// A run whose keys take longer than this many seconds at the pace asks before it starts; 0
/// never asks. A typing slip can plan a walk of hours, and nothing else would tell the user.
inline constexpr double kDefaultConfirmLongerThanS = 60;
/// A day: no run that long should start without a question.
inline constexpr double kMaxConfirmLongerThanS = 86400;

/// For a browser that reads the key state once a frame (16 ms for 60 frames a second): such a
/// receiver saw every press at this hold and gap, and 121 of 2000 at the default.
inline constexpr KeyPacing kCarefulPace{std::chrono::milliseconds{20}, std::chrono::milliseconds{20}};

/// The paces the main window offers: the default, the careful one, and the one section
/// "Keys" held when it held neither.
enum class PaceChoice { Fast, Careful, AsInFile };

/// Which choice `pace` is.
PaceChoice ChoiceOf(const KeyPacing& pace);
/// The pace of `choice`; `filePace` is the one section "Keys" held at start-up.
KeyPacing PaceOf(PaceChoice choice, const KeyPacing& filePace);
/// "Fast", "Careful", "As in varno.ini".
QString PaceChoiceName(PaceChoice choice);
/// The choice after `choice`, as a click on the pace switch goes: Fast, Careful, and As in
/// varno.ini only when the file held a pace of its own.
PaceChoice NextPaceChoice(PaceChoice choice, const KeyPacing& filePace);
/// Writes `pace` as "HoldMs" and "GapMs" of section "Keys"; whether it was saved (a failed
/// save is kept and told, as every save of the file).
bool SaveKeyPace(SettingsFile& file, const KeyPacing& pace);

/// The time `keys` key presses take at `pace`: each is held, then the gap follows.
std::chrono::microseconds TimeOfKeys(qint64 keys, const KeyPacing& pace);

/// The pace read from the settings file, or the default with the message that says why.
struct KeyPaceReading {
    KeyPacing pace;
    /// Seconds a run may take before it asks first; 0: it never asks.
    double confirmLongerThanS = kDefaultConfirmLongerThanS;
    /// Empty when the section held nothing wrong; else what to tell the user.
    QString problem;
};

/// Reads "HoldMs" and "GapMs" of section "Keys" in milliseconds (decimals allowed), and
/// "ConfirmLongerThanS" in seconds. A missing or empty entry keeps its default; when either of
/// the pace is not a number or out of range, both are the defaults, and a wrong
/// "ConfirmLongerThanS" is its default; `problem` says which entry was wrong.
KeyPaceReading ReadKeyPace(IniStore& ini, const QString& settingsPath);

} // namespace varno
