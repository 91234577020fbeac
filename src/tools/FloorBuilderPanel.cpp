#include "tools/FloorBuilderPanel.h"

#include "shell/AppContext.h"

namespace varno {

FloorBuilderPanel::FloorBuilderPanel(AppContext& context, QWidget* parent) : QGroupBox(parent), context_(context)
{
    setObjectName(QStringLiteral("Frame3D2"));
}

void FloorBuilderPanel::Opened() {}

} // namespace varno
