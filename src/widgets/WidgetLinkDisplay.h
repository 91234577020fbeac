#pragma once

#include "browser_link/LinkDisplay.h"

class QComboBox;
class QLabel;

namespace varno {

/// The browser link's window list and status line as the main window shows them: the hidden
/// combo box Combo_ListItem and the label Label1.
class WidgetLinkDisplay final : public LinkDisplay {
public:
    WidgetLinkDisplay(QComboBox* windowList, QLabel* statusLine)
        : windowList_(windowList), statusLine_(statusLine)
    {
    }

    void ClearWindowList() override;
    void AddToWindowList(const QString& title) override;
    void ShowStatus(const QString& text) override;

private:
    QComboBox* windowList_;
    QLabel* statusLine_;
};

} // namespace varno
