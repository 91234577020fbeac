/*
 * Converts between twips and pixels at the primary screen's logical dpi, and sets the fonts, text
 * colours and backgrounds that the controls share.
 */
#include "shell/Look.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace varno {

namespace {

double LogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // A dpi of zero would make PixelsToTwips divide by zero, so 96 stands in here as it does
    // without a screen.
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

int TwipsToPixels(int twips)
{
    // An inch has 1440 twips, so 600 twips are 40 pixels at 96 dpi and 50 at 120.
    return static_cast<int>(std::lround(twips * LogicalDpi() / 1440.0));
}

int PixelsToTwips(int pixels)
{
    // Rounding makes a round trip inexact: at 96 dpi, 20 twips become 1 pixel, which reads back as
    // 15 twips.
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
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

void SetTextColour(QWidget* widget, const QColor& colour)
{
    // Labels, buttons and text fields draw with different palette roles, so all three are set;
    // TextColour reads back the first.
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
