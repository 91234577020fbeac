#pragma once

#include <QString>

namespace varno {

/// Where the browser link shows what its searches find: the window list of the last search
/// (the main window's hidden Combo_ListItem) and the status line (its Label1).
class LinkDisplay {
public:
    LinkDisplay() = default;
    LinkDisplay(const LinkDisplay&) = delete;
    LinkDisplay& operator=(const LinkDisplay&) = delete;
    virtual ~LinkDisplay() = default;

    /// Empties the window list before a walk.
    virtual void ClearWindowList() = 0;
    /// Appends the title of one walked window.
    virtual void AddToWindowList(const QString& title) = 0;
    /// Writes one line into the status line.
    virtual void ShowStatus(const QString& text) = 0;
};

} // namespace varno
