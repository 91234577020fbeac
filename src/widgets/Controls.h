#pragma once

#include "widgets/Look.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace varno {

class OutlineShape;

/// A control's place on its parent in twips: Left, Top, Width, Height.
struct Twips {
    int left;
    int top;
    int width;
    int height;
};

/// How a label shows its text.
struct LabelLook {
    QColor colour;
    /// Without a vertical part the text stands at the top.
    Qt::Alignment alignment = Qt::AlignLeft;
    /// Shows what lies behind it; otherwise the label has the light grey ground.
    bool transparent = false;
    double points = 8.25;
    /// The labels wrap at their width; a one-line banner does not.
    bool wordWrap = true;
};

/// A control of type `Control` in the dialog font, named and placed on `parent`.
template <typename Control>
Control* AddControl(QWidget* parent, const QString& name, Twips place)
{
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setFont(DialogFont());
    PlaceTwips(control, place.left, place.top, place.width, place.height);
    return control;
}

/// Gives a label its font, alignment, wrapping, colour and ground, and shows its text as plain
/// text: "<-- 90 -->" and the like must never be taken for markup.
void SetLabelLook(QLabel* label, const LabelLook& look);
/// A label of that look, named and placed on `parent`.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, Twips place,
                 const LabelLook& look);
/// Writes a status label's text in full: a text longer than the label's own lines grows the
/// label downward, in front of what lies below and on its own ground, until a shorter text
/// comes; a word wider than the label is set narrower. The place a stop tells is never cut.
void ShowStatusText(QLabel* label, const QString& text);
/// Whether `label` shows all of its text (no line below its foot, no word past its edge).
bool ShowsWholeText(const QLabel* label);

/// A command button; an "&" in the caption marks its accelerator.
QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, Twips place);

/// An outline of `colour` around or beside controls; it never takes their clicks.
OutlineShape* AddOutline(QWidget* parent, const QString& name, const QColor& colour, Twips place);

/// Puts a panel at the place on the main window that every panel shares; a panel frame gets
/// the frame look of the panels (widgets/PanelFrame.h).
void PlaceAsPanel(QWidget* panel);

/// Gives a panel frame its name, caption and dialog font, at the place every panel shares.
void SetUpPanelFrame(QGroupBox* panel, const QString& name, const QString& title);

} // namespace varno
