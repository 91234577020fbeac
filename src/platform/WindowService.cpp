#include "platform/WindowService.h"

#include "text/TrimTrailingBlanks.h"

#include <algorithm>

namespace varno {

namespace {

// A walk longer than this is a loop in a changing window list, not a desktop.
constexpr std::size_t kMostWindows = 100000;

} // namespace

WindowHandle WindowService::FirstWindow(WindowHandle)
{
    walk_.clear();
    walkIndex_.clear();
    for (WindowHandle window : StackingOrder()) {
        if (walk_.size() >= kMostWindows)
            break;
        if (window != 0 && walkIndex_.emplace(window, walk_.size()).second)
            walk_.push_back(window);
    }
    return walk_.empty() ? 0 : walk_.front();
}

WindowHandle WindowService::NextWindow(WindowHandle window)
{
    const auto found = walkIndex_.find(window);
    if (found == walkIndex_.end() || found->second + 1 >= walk_.size())
        return 0;
    return walk_[found->second + 1];
}

int WindowService::TitleLength(WindowHandle window)
{
    return window == 0 ? 0 : static_cast<int>(TitleOf(window).size());
}

QString WindowService::TitleText(WindowHandle window, int capacity)
{
    if (window == 0 || capacity <= 1)
        return {};
    QString title = TitleOf(window);
    qsizetype keep = std::min<qsizetype>(title.size(), capacity - 1);
    // Half a surrogate pair is no character; the cut goes before it.
    if (keep > 0 && keep < title.size() && title.at(keep - 1).isHighSurrogate())
        --keep;
    title.truncate(keep);
    return title;
}

bool WindowService::ActivateByTitle(const QString& title)
{
    WindowHandle target = 0;
    WindowHandle trimmedMatch = 0;
    if (!title.isEmpty()) {
        std::size_t walked = 0;
        for (WindowHandle window : StackingOrder()) {
            if (window == 0 || ++walked > kMostWindows)
                break;
            const QString candidate = TitleOf(window);
            const bool exact = candidate == title;
            if (!exact && (trimmedMatch != 0 || TrimTrailingBlanks(candidate) != title))
                continue;
            // It could never take the focus.
            if (Withdrawn(window))
                continue;
            if (exact) {
                target = window;
                break;
            }
            trimmedMatch = window;
        }
    }
    // No window at all fails there too, and leaves no window to take keys.
    return ActivateWindow(target != 0 ? target : trimmedMatch);
}

} // namespace varno
