#pragma once

#include <QString>

namespace varno {

class IniStore;
class SettingsFile;

/// The window's place as section "Window" keeps it, in twips (NumberValue of "Top" and "Left":
/// 0 when missing).
struct StoredWindowPlace {
    double top = 0;
    double left = 0;
};
StoredWindowPlace ReadWindowPlace(IniStore& ini, const QString& path);

/// The on-top choice as section "Window" keeps it; "NO" when missing or empty.
QString ReadOnTopChoice(IniStore& ini, const QString& path);

/// Writes the window's place (twips) and the on-top choice to section "Window", with every
/// unsaved change, as the last write before the program ends; when it fails, a box says what
/// is lost and why. Whether it was saved.
bool SaveWindowPlaceBeforeEnd(SettingsFile& file, int topTwips, int leftTwips, const QString& onTop);

} // namespace varno
