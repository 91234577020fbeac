#pragma once

class QComboBox;

namespace varno {

class AppContext;

/// Pick: brings the browser to the front, copies the object selected there and moves the copy
/// one object size towards the viewer. `sizeBox` is the Floor Builder's FBOBSize; it is read
/// only after the browser has settled, so a size changed meanwhile counts. Runs in one go,
/// without a Stop, and leaves the browser in front.
void PickObject(AppContext& context, const QComboBox& sizeBox);

} // namespace varno
