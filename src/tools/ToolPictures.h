#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace varno {

/// Where a direction arrow points: right, left, up ("back") or down ("forward").
enum class ArrowDirection { Right, Left, Up, Down };

/// A blue arrow of 32 x 32 pixels on a transparent ground, drawn in code so the panel needs
/// no picture files.
QPixmap ArrowPixmap(ArrowDirection direction);

/// A rectangle outline drawn around or beside controls. It never takes a click, so the
/// controls it frames stay usable through it.
class ToolOutline final : public QWidget {
    Q_OBJECT

public:
    ToolOutline(const QColor& colour, QWidget* parent);

    QColor Colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

/// A control's place on its panel in twips: Left, Top, Width, Height.
struct Twips {
    int left;
    int top;
    int width;
    int height;
};

/// A plain-text label of the panel in the dialog font, placed and coloured. An opaque label
/// has the light grey ground; a transparent one shows what lies behind it.
QLabel* AddLabel(QWidget* panel, const QString& name, const QString& text, Twips place,
                 const QColor& colour, Qt::Alignment alignment, bool transparent);
/// A command button of the panel; an "&" in the caption marks its accelerator.
QPushButton* AddButton(QWidget* panel, const QString& name, const QString& caption, Twips place);

/// Makes an editable size box keep its text when its list is filled: a combo box otherwise
/// selects its first item as soon as the empty list gets items, and "20" would become "1".
void KeepTextWhenFilled(QComboBox* box);

} // namespace varno
