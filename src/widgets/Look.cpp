#include "widgets/Look.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>

// Outside every namespace, as the resource macro needs.
static void InitPictures()
{
    Q_INIT_RESOURCE(varno);
}

namespace varno {

namespace {

// The pictures are compiled into the core library, where no code refers to their initializer,
// so the linker would drop them; every window that uses them places controls through this file.
struct PictureLoader {
    PictureLoader() { InitPictures(); }
} const kPictureLoader;

double LogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

int TwipsToPixels(int twips)
{
    return static_cast<int>(std::lround(twips * LogicalDpi() / 1440.0));
}

int PixelsToTwips(int pixels)
{
    return static_cast<int>(std::lround(pixels * 1440.0 / LogicalDpi()));
}

void PlaceTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

QFont DialogFont(double points)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    // DejaVu Sans, found on every desktop, runs about a sixth wider than the dialog font the
    // buttons were sized for; narrowed, the captions fit them again.
    if (QGuiApplication::instance() != nullptr && QFontInfo(font).family().startsWith(u"DejaVu"))
        font.setStretch(87);
    return font;
}

void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QColor TextColour(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

void MakeTransparent(QWidget* widget)
{
    widget->setAutoFillBackground(false);
    widget->setAttribute(Qt::WA_TranslucentBackground);
}

} // namespace varno
