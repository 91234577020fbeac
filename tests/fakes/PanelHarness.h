#pragma once

#include "browser_link/BrowserLink.h"
#include "fakes/FakeDesktop.h"
#include "run/AppContext.h"
#include "run/RunOwner.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

namespace varno::test {

/// Records the running state instead of showing the working notice.
class RecordingRunningState final : public RunningState {
public:
    bool running = false;
    int enters = 0;
    int leaves = 0;
    void EnterRunningState() override
    {
        running = true;
        ++enters;
    }
    void LeaveRunningState() override
    {
        running = false;
        ++leaves;
    }
};

/// Everything a panel needs to run without the main window: the fakes, a window list and
/// status line for the browser link, the context, temporary settings files and a host widget.
struct PanelHarness {
    PanelHarness();

    /// Writes `text` as the whole settings file (varno.ini).
    void WriteSettings(const QByteArray& text);
    /// The settings file as it is on disk now.
    QByteArray ReadSettings() const;
    /// Writes `text` as the whole object-list file (rado.ini).
    void WriteObjectList(const QByteArray& text);

    FakeDesktop desktop;
    QTemporaryDir folder;
    QWidget host;
    QComboBox* comboListItem;
    QLabel* label1;
    BrowserLink link;
    RecordingRunningState running;
    RunOwner runs;
    AppContext context;
};

} // namespace varno::test
