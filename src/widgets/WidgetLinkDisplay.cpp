/*
 * Passes the link's window titles and status text straight to two widgets that it holds but never
 * deletes.
 */
#include "widgets/WidgetLinkDisplay.h"

#include <QComboBox>
#include <QLabel>

namespace varno {

void WidgetLinkDisplay::ClearWindowList()
{
    windowList_->clear();
}

void WidgetLinkDisplay::AddToWindowList(const QString& title)
{
    windowList_->addItem(title);
}

void WidgetLinkDisplay::ShowStatus(const QString& text)
{
    statusLine_->setText(text);
}

} // namespace varno
