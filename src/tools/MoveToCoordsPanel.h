#pragma once

#include <QGroupBox>


namespace varno {

struct AppContext;

/// The Object Mover panel: walks the selected object to typed coordinates.
class MoveToCoordsPanel final : public QGroupBox {
    Q_OBJECT

public:
    MoveToCoordsPanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: focus on Text2.
    void Opened();

private:
    AppContext& context_;
};

} // namespace varno
