#pragma once

#include <QString>

namespace varno {

class IniStore;
class SettingsFile;

/// Section "Window" as the start reads it, in one read: the window's place in twips
/// (NumberValue of "Top" and "Left": 0 when missing) and the on-top choice ("NO" when missing
/// or empty).
struct StoredWindowSettings {
    double top = 0;
    double left = 0;
    QString onTop;
};
StoredWindowSettings ReadWindowSettings(IniStore& ini, const QString& path);

/// Writes the window's place (twips) and the on-top choice to section "Window", with every
/// unsaved change, as the last write before the program ends; when it fails, a box says what
/// is lost and why. Whether it was saved.
bool SaveWindowPlaceBeforeEnd(SettingsFile& file, int topTwips, int leftTwips, const QString& onTop);

} // namespace varno
