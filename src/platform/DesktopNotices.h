#pragma once

#include <QString>

namespace varno {

/// Notices on the desktop, for the user who watches another window: the end of a long run.
class DesktopNotices {
public:
    DesktopNotices() = default;
    DesktopNotices(const DesktopNotices&) = delete;
    DesktopNotices& operator=(const DesktopNotices&) = delete;
    virtual ~DesktopNotices() = default;

    /// Shows a notice with a one-line summary and a longer body; without a desktop that shows
    /// notices, nothing happens and nothing is said.
    virtual void Notify(const QString& summary, const QString& body) = 0;
};

/// For a desktop that shows no notices.
class NoDesktopNotices final : public DesktopNotices {
public:
    void Notify(const QString&, const QString&) override {}
};

} // namespace varno
