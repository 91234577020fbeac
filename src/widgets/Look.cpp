#include "widgets/Look.h"

#include "widgets/BuiltInPictures.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace varno {

namespace {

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
    static const QStringList wanted = {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                       QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")};
    QFont font;
    font.setFamilies(wanted);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    // DejaVu Sans, found on every desktop, runs about a sixth wider than the dialog font the
    // buttons were sized for; narrowed, the captions fit them again. Asked of the font list,
    // not of a loaded font: loading one would read the wide face's file just to ask its name.
    static std::optional<bool> onlyDejaVu;
    if (!onlyDejaVu && QGuiApplication::instance() != nullptr) {
        // The list, not hasFamily: that asks fontconfig to resolve each name as an alias.
        const QStringList families = QFontDatabase::families();
        const auto installed = [&families](const QString& family) {
            return families.contains(family, Qt::CaseInsensitive);
        };
        onlyDejaVu = std::none_of(wanted.begin(), wanted.end() - 1, installed) && installed(wanted.back());
    }
    if (onlyDejaVu.value_or(false))
        font.setStretch(87);
    return font;
}

QPixmap Picture(const pictures::Pixels& picture)
{
    return QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.width,
                                     picture.height, QImage::Format_ARGB32_Premultiplied));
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
