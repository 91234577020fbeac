// Sends key strings through the real X11 key sender, for tests that need the sender in a
// process of its own (a signal in the middle of a string, a modifier the "user" holds).
// Usage: varno_send [--activate TITLE] [--no-wait] [--unpaced | --pacing HOLD_US,GAP_US] KEYS...
// Options apply to the strings after them.
// Prints "sent" or "refused" per string; the exit status is 0 when every string was sent.

#include "browser_link/SendKeyString.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11WindowService.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    using namespace varno;
    auto connection = X11Connection::Open();
    if (!connection) {
        std::fputs("varno_send: cannot open the display\n", stderr);
        return 2;
    }
    X11WindowService windows(*connection);
    X11KeySender keys(*connection);
    // A terminating signal cuts the string short at the next key; the keys come up, then the
    // signal ends the program.
    termination_signals::Catch();
    keys.SetBetweenKeys([] { return termination_signals::Caught() != 0; });
    bool wait = true;
    bool allSent = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-wait") == 0) {
            wait = false;
        } else if (std::strcmp(argv[i], "--unpaced") == 0) {
            keys.SetPacing(kUnpacedKeys);
        } else if (std::strcmp(argv[i], "--pacing") == 0 && i + 1 < argc) {
            long hold = 0;
            long gap = 0;
            std::sscanf(argv[++i], "%ld,%ld", &hold, &gap);
            keys.SetPacing({std::chrono::microseconds(hold), std::chrono::microseconds(gap)});
        } else if (std::strcmp(argv[i], "--activate") == 0 && i + 1 < argc) {
            if (!windows.ActivateByTitle(QString::fromUtf8(argv[++i]))) {
                std::puts("not activated");
                return 1;
            }
        } else {
            const bool sent = SendKeyString(keys, QString::fromUtf8(argv[i]), wait).Delivered();
            if (const int signal = termination_signals::Caught(); signal != 0)
                termination_signals::EndBy(signal);
            std::puts(sent ? "sent" : "refused");
            std::fflush(stdout);
            allSent = allSent && sent;
        }
    }
    return allSent ? 0 : 1;
}
