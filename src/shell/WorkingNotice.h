#pragma once

#include <QGroupBox>

namespace varno {

/// The working notice Frame3D9, shown in front of the panel buttons while a tool runs.
class WorkingNotice final : public QGroupBox {
    Q_OBJECT

public:
    explicit WorkingNotice(QWidget* parent);
};

} // namespace varno
