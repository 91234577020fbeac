#include "tools/Pick.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/KeyRuns.h"
#include "platform/MessageBoxes.h"
#include "run/AppContext.h"
#include "run/KeyUnit.h"
#include "run/RunOwner.h"
#include "text/NumberValue.h"

#include <QComboBox>

namespace varno {

namespace {

// A size the key runs do not take would leave the copy one press from its original.
bool SizeAccepted(AppContext& context, const QComboBox& sizeBox)
{
    if (KeyRunString(QStringLiteral("DOWN"), CountValue(sizeBox.currentText())))
        return true;
    context.services.messages.ShowMessage(
        QStringLiteral("Object Size must be from 1 to 50, or 60: Pick moves its copy by no other "
                       "size. Nothing was sent."));
    return false;
}

} // namespace

void PickObject(AppContext& context, const QComboBox& sizeBox)
{
    if (!SizeAccepted(context, sizeBox))
        return;
    // During a run Pick waits for the run's current unit to end, then acts between its units.
    context.runs.RunBetweenUnits(QStringLiteral("Pick"), [&context, &sizeBox](Run& run) {
        BrowserLink& link = context.link;
        if (!run.LocateBrowser(SearchVariant::Pick))
            return;
        link.SetKeyRunCount(CountValue(sizeBox.currentText()));
        const std::optional<QString> downKeys = KeyRunString(QStringLiteral("DOWN"), link.KeyRunCount());
        if (!downKeys) {
            SizeAccepted(context, sizeBox); // changed during the settle
            return;
        }
        run.Send({QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), *downKeys});
    });
}

} // namespace varno
