#pragma once

#include <QString>

namespace varno {

/// Ending the program at once, also from inside a handler that is in the middle of a run.
class ProgramEnd {
public:
    ProgramEnd() = default;
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;
    virtual ~ProgramEnd() = default;

    /// Ends the program now, as a success; the real implementation never returns, so no
    /// interrupted handler carries on.
    void EndNow() { EndWith(0, QString()); }
    /// Ends the program now with `exitStatus` (not 0: the start failed), after writing `note`,
    /// when there is one, as one line on the terminal's error output.
    virtual void EndWith(int exitStatus, const QString& note) = 0;
};

} // namespace varno
