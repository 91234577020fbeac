#include "navigation/ScriptPanel.h"

#include "shell/AppContext.h"

namespace varno {

ScriptPanel::ScriptPanel(AppContext& context, QWidget* parent) : QGroupBox(parent), context_(context)
{
    setObjectName(QStringLiteral("Frame3D6"));
}

void ScriptPanel::Opened() {}

void ScriptPanel::EmptyList() {}

} // namespace varno
