#include "tools/StraightLinePanel.h"

#include "shell/AppContext.h"

namespace varno {

StraightLinePanel::StraightLinePanel(AppContext& context, QWidget* parent) : QGroupBox(parent), context_(context)
{
    setObjectName(QStringLiteral("Frame3D1"));
}

void StraightLinePanel::Opened() {}

} // namespace varno
