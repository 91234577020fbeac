#pragma once

#include <QGroupBox>


namespace varno {

struct AppContext;

/// The avatar script panel.
class ScriptPanel final : public QGroupBox {
    Q_OBJECT

public:
    ScriptPanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: the script is read from the settings file.
    void Opened();
    /// Another panel was opened: the script list is emptied.
    void EmptyList();
    /// True while the script is being loaded.
    bool Loading() const { return loading_; }

private:
    AppContext& context_;
    bool loading_ = false;
};

} // namespace varno
