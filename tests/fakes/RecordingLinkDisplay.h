#pragma once

#include "browser_link/BrowserLink.h"
#include "browser_link/LinkDisplay.h"
#include "fakes/FakeDesktop.h"

#include <QString>
#include <QStringList>

namespace varno::test {

/// Keeps what the browser link shows: the window list of the last walk and the status line.
class RecordingLinkDisplay final : public LinkDisplay {
public:
    QStringList windowList;
    QString status;

    void ClearWindowList() override { windowList.clear(); }
    void AddToWindowList(const QString& title) override { windowList << title; }
    void ShowStatus(const QString& text) override { status = text; }
};

/// A browser link over the fakes with nothing but a recording display: the search and the
/// walk tested without widgets.
struct LinkFixture {
    FakeDesktop desktop;
    RecordingLinkDisplay display;
    BrowserLink link{desktop.windows, desktop.keys, desktop.loop, desktop.messages, display};
};

} // namespace varno::test
