#pragma once

#include <QtGlobal>

namespace varno::pictures {

/// A picture compiled in as its pixels: premultiplied ARGB, one word a pixel, row by row.
struct Pixels {
    int width;
    int height;
    const quint32* pixels;
};

/// The program's icon, 64 pixels square.
extern const Pixels kProgramIcon;
/// The avatar on the About panel.
extern const Pixels kAboutAvatar;

} // namespace varno::pictures
