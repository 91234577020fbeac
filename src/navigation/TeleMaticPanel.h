#pragma once

#include <QGroupBox>


namespace varno {

struct AppContext;

/// The TeleMatic panel: the teleport list.
class TeleMaticPanel final : public QGroupBox {
    Q_OBJECT

public:
    TeleMaticPanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: the list is read from the settings file.
    void Opened();
    /// Another panel was opened: the list is emptied.
    void EmptyList();

private:
    AppContext& context_;
};

} // namespace varno
