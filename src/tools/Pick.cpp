#include "tools/Pick.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/NumberValue.h"
#include "shell/AppContext.h"

#include <QComboBox>

namespace varno {

void PickObject(AppContext& context, const QComboBox& sizeBox)
{
    BrowserLink& link = context.link;
    if (!link.LocateBrowser(SearchVariant::Pick))
        return;
    link.KeyRunCount = CountValue(sizeBox.currentText());
    link.Send(QStringLiteral("{INSERT}"));
    link.Send(QStringLiteral("{DOWN}"));
    link.SendDownRun();
}

} // namespace varno
