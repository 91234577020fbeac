#pragma once

namespace varno {

/// Ending the program at once, also from inside a handler that is in the middle of a run.
class ProgramEnd {
public:
    ProgramEnd() = default;
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;
    virtual ~ProgramEnd() = default;

    /// Ends the program now; the real implementation never returns, so no interrupted handler
    /// carries on.
    virtual void EndNow() = 0;
};

} // namespace varno
