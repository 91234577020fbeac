#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>

class QWidget;

namespace varno {

/// Colours of the window and its labels.
namespace colours {
inline const QColor kLightGrey{192, 192, 192};
inline const QColor kRed{255, 0, 0};
inline const QColor kBlue{0, 0, 255};
inline const QColor kGreen{0, 255, 0};
inline const QColor kDarkRed{128, 0, 0};
inline const QColor kMediumRed{192, 0, 0};
inline const QColor kCyan{0, 255, 255};
inline const QColor kGrey{128, 128, 128};
inline const QColor kWhite{255, 255, 255};
inline const QColor kBlack{0, 0, 0};
} // namespace colours

/// Twips (1/1440 inch) to device-independent pixels at the screen's logical DPI: 15 twips a
/// pixel at 96 dpi.
int TwipsToPixels(int twips);
/// Pixels back to twips, for the stored window position.
int PixelsToTwips(int pixels);

/// Places `widget` at Left, Top, Width, Height given in twips, relative to its parent.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);

/// The standard dialog font of buttons and labels (a sans-serif at 8.25 points, narrowed where
/// only a wide one is installed) or the same family at another size.
QFont DialogFont(double points = 8.25);

namespace pictures {
struct Pixels;
}
/// One of the pictures compiled into the program (widgets/BuiltInPictures.h).
QPixmap Picture(const pictures::Pixels& picture);

/// Sets the text colour of a label, button or option.
void SetTextColour(QWidget* widget, const QColor& colour);
/// The text colour set last.
QColor TextColour(const QWidget* widget);

/// Makes a label show what lies behind it.
void MakeTransparent(QWidget* widget);

} // namespace varno
