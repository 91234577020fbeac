#pragma once

namespace varno {

/// The running state that the tools with a Start/Stop button enter and leave: the working
/// notice in front of the panel buttons, and the six panel buttons and ObjectList disabled.
class RunningState {
public:
    RunningState() = default;
    RunningState(const RunningState&) = delete;
    RunningState& operator=(const RunningState&) = delete;
    virtual ~RunningState() = default;

    virtual void EnterRunningState() = 0;
    virtual void LeaveRunningState() = 0;
};

} // namespace varno
