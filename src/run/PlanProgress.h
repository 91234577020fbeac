#pragma once

#include "run/KeyUnit.h"

#include <QDateTime>
#include <QString>

#include <chrono>

#include <optional>

namespace varno {

/// A tool's run as it is told before its first key: what it does in the user's words, its key
/// presses in all, and the fields its plan was made from (the same fields make the same plan).
struct PlanSummary {
    QString what; ///< "Lay 10000 copies"
    int keys = 0;
    QString fields;
};

/// Where a stopped run got to in its plan, so that the same run started again can go on from
/// there and type exactly what the first did not.
struct StoppedPlace {
    QString tool;
    PlanSummary plan;
    int unit = 0;     ///< the first unit of the plan not delivered whole; -1: go on by keysSent alone
    int presses = 0;  ///< the presses of that unit that were delivered
    int keysSent = 0; ///< the plan's presses delivered in all
    QString place;    ///< where the last delivered key went: "row 3 of 10, 27 of 100 copies"
    QDateTime cutAt;  ///< when the run was cut, as near as it is known
    /// What a key cost beyond the pace where the run was cut; 0 when unknown.
    std::chrono::microseconds extraPerKey{0};
};

/// Counts what each unit of a run's plan delivered, and skips what an earlier run delivered
/// when this one goes on from where that one stopped.
class PlanProgress final {
public:
    /// The run goes on where `stopped` ended.
    void ResumeFrom(const StoppedPlace& stopped);
    /// The plan's next unit, at `place`: what of it is still to be sent. All of it, the rest of
    /// a unit an earlier run cut short, or nothing when that run sent it whole; `skipped` gets
    /// the presses the earlier run delivered.
    KeyUnit Next(const KeyUnit& unit, const QString& place, int& skipped);
    /// `presses` more of the current unit went out.
    void Delivered(int presses);

    /// Where the last delivered key of the plan went ("row 3 of 10, 27 of 100 copies"); empty before any.
    QString Place() const;
    /// The plan's presses delivered in all, those of an earlier run included.
    int KeysDelivered() const { return delivered_; }
    /// Whether a unit of the plan has begun.
    bool Started() const { return unit_ >= 0; }
    /// Where the run stands now, as the next run would go on from it.
    StoppedPlace Stopped(const QString& tool, const PlanSummary& plan) const;

private:
    int unit_ = -1;
    int unitPresses_ = 0;
    int unitTotal_ = 0;
    QString place_;
    QString lastPlace_;
    int delivered_ = 0;
    std::optional<StoppedPlace> resume_;
};

} // namespace varno
