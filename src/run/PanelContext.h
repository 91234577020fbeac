#pragma once

#include "browser_link/BrowserLink.h"
#include "platform/Services.h"
#include "run/AppContext.h"
#include "run/RunOwner.h"

namespace varno {

class LinkDisplay;
class RunningState;

/// What the panels stand on, wired in one place: the browser link that shows its finds on
/// `display`, the owner of the typing runs, and the `AppContext` handed to every panel. The main
/// window and the test fixtures build it alike.
class PanelContext final {
public:
    PanelContext(Services services, LinkDisplay& display, RunningState& running)
        : link(services.windows, services.keys, services.loop, services.messages, display),
          runs(services, link, running), appContext(runs.PanelServices(), link, running, runs)
    {
    }
    PanelContext(const PanelContext&) = delete;
    PanelContext& operator=(const PanelContext&) = delete;

    BrowserLink link;
    RunOwner runs;
    AppContext appContext;
};

} // namespace varno
