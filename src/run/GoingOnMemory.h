#pragma once

#include "platform/StateFile.h"
#include "run/PlanProgress.h"

#include <QByteArray>
#include <QDateTime>

#include <memory>
#include <optional>

namespace varno {

/// The state file's name, beside the settings file.
inline constexpr char16_t kPlaceFileName[] = u"varno.place";

/// Where the last stopped tool run got to, so that the same run started again types exactly
/// what that one did not. It is kept in memory and, from a run's first key on, in a state file
/// of the program's own (its tool, its fields, and a count of the plan's keys that went out,
/// advanced as each key leaves), so that it outlives a close, a signal, a kill and a crash.
class GoingOnMemory final {
public:
    /// The file the place is kept in; none: memory alone.
    void UseFile(std::unique_ptr<StateFile> file);

    /// The place kept; the file is read at the first look. A file that is no state file of
    /// ours, or is broken, is ignored with one line on stderr.
    const std::optional<StoppedPlace>& Place();
    /// The place is gone: in memory and in the file.
    void Forget();

    /// A run of `tool` with `plan` types its first key now; `delivered` keys of it came from
    /// the run it goes on from (`from`, when there is one). From here on the file holds it.
    void BeginRun(const QString& tool, const PlanSummary& plan, const std::optional<StoppedPlace>& from,
                  std::chrono::microseconds extraPerKey, const QDateTime& now);
    /// A unit of the plan at `place` goes out, `alreadyDelivered` of its keys by an earlier run.
    void BeginUnit(const QString& place, int alreadyDelivered, const QDateTime& now);
    /// One key of the plan has left.
    void KeyLeft();
    /// The run has ended: stopped short at `stopped` (kept, with the rate it had), or done
    /// (forgotten).
    void EndRun(const std::optional<StoppedPlace>& stopped, const QDateTime& now);

    /// The file's contents for `place`, and back; for the tests of the format.
    static QByteArray Encode(const StoppedPlace& place, qint64 unitStart, const QString& placeBefore);
    static std::optional<StoppedPlace> Decode(const QByteArray& bytes);

private:
    std::unique_ptr<StateFile> file_;
    char* map_ = nullptr;
    bool read_ = false;
    std::optional<StoppedPlace> place_;
    /// The place of the unit in flight and of the one before, as the file holds them.
    QString unitPlace_;
    QString placeBefore_;
};

} // namespace varno
