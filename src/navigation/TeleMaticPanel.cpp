#include "navigation/TeleMaticPanel.h"

#include "shell/AppContext.h"

namespace varno {

TeleMaticPanel::TeleMaticPanel(AppContext& context, QWidget* parent) : QGroupBox(parent), context_(context)
{
    setObjectName(QStringLiteral("Frame3D4"));
}

void TeleMaticPanel::Opened() {}

void TeleMaticPanel::EmptyList() {}

} // namespace varno
