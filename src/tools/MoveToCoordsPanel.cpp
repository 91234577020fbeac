#include "tools/MoveToCoordsPanel.h"

#include "shell/AppContext.h"

namespace varno {

MoveToCoordsPanel::MoveToCoordsPanel(AppContext& context, QWidget* parent) : QGroupBox(parent), context_(context)
{
    setObjectName(QStringLiteral("Frame3D5"));
}

void MoveToCoordsPanel::Opened() {}

} // namespace varno
