#include "run/PlanProgress.h"

#include <algorithm>

namespace varno {

void PlanProgress::ResumeFrom(const StoppedPlace& stopped)
{
    resume_ = stopped;
}

KeyUnit PlanProgress::Next(const KeyUnit& unit, const QString& place, int& skipped)
{
    if (unitPresses_ > 0)
        lastPlace_ = place_;
    ++unit_;
    place_ = place;
    unitTotal_ = unit.Presses();
    unitPresses_ = 0;
    skipped = 0;
    if (!resume_ || (resume_->unit >= 0 && unit_ > resume_->unit))
        return unit;
    if (resume_->unit < 0) {
        // Known by the keys delivered alone (a place kept across a restart): the units those
        // keys fill are skipped, and the unit they end in goes on after them.
        skipped = std::min(resume_->keysSent - delivered_, unitTotal_);
        Delivered(skipped);
        if (skipped == unitTotal_ && delivered_ < resume_->keysSent)
            return {};
        resume_.reset();
        return unit.After(skipped);
    }
    skipped = unit_ < resume_->unit ? unitTotal_ : std::min(resume_->presses, unitTotal_);
    Delivered(skipped);
    if (unit_ < resume_->unit)
        return {};
    resume_.reset();
    return unit.After(skipped);
}

void PlanProgress::Delivered(int presses)
{
    unitPresses_ += presses;
    delivered_ += presses;
}

QString PlanProgress::Place() const
{
    return unitPresses_ > 0 ? place_ : lastPlace_;
}

StoppedPlace PlanProgress::Stopped(const QString& tool, const PlanSummary& plan) const
{
    const bool whole = unit_ >= 0 && unitPresses_ >= unitTotal_;
    return {tool, plan, whole ? unit_ + 1 : std::max(unit_, 0), whole ? 0 : unitPresses_, delivered_, Place(), {}, {}};
}

} // namespace varno
