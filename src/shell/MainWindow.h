#pragma once

#include "platform/Services.h"
#include "settings/SettingsFiles.h"
#include "shell/AppContext.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;

namespace varno {

class BrowserLink;

/// The main window Form1, captioned "Tolvane's Mavrion", with its six stacked panels.
class Form1 final : public QWidget, public RunningState {
    Q_OBJECT

public:
    Form1(Services services, SettingsFolders folders, QWidget* parent = nullptr);
    ~Form1() override;

    /// The start-up, in its order, ending with the window shown and the object list loaded.
    /// False when a settings file was missing and the program was ended.
    bool Load();

    AppContext& Context() { return *context_; }

    void EnterRunningState() override;
    void LeaveRunningState() override;

private:
    Services services_;
    SettingsFolders folders_;
    QComboBox* comboListItem_ = nullptr;
    QLabel* label1_ = nullptr;
    std::unique_ptr<BrowserLink> link_;
    std::unique_ptr<AppContext> context_;
};

} // namespace varno
