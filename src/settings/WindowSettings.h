#pragma once

#include <QString>

namespace varno {

class SettingsFile;

/// Writes the window's place (twips) and the on-top choice to section "Window", with every
/// unsaved change, as the last write before the program ends; when it fails, a box says what
/// is lost and why. Whether it was saved.
bool SaveWindowPlaceBeforeEnd(SettingsFile& file, int topTwips, int leftTwips, const QString& onTop);

} // namespace varno
