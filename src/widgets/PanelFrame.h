#pragma once

class QGroupBox;

namespace varno {

/// Gives a panel frame the 3D frame of the design: the frame line at the middle of the
/// caption, broken by it, so that it clears the panel's top row of controls; no ground of its
/// own, so that the labels' light grey matches the panel around them; and its labels, pictures
/// and outlines beneath its text boxes, buttons and lists, which a label that reaches into
/// them never covers.
void GivePanelFrameLook(QGroupBox* panel);

} // namespace varno
