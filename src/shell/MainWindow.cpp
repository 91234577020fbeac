#include "shell/MainWindow.h"

#include "browser_link/BrowserLink.h"
#include "platform/ProgramEnd.h"

#include <QComboBox>
#include <QLabel>

namespace varno {

Form1::Form1(Services services, SettingsFolders folders, QWidget* parent)
    : QWidget(parent), services_(services), folders_(std::move(folders))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(MainWindowCaption());
    comboListItem_ = new QComboBox(this);
    comboListItem_->setObjectName(QStringLiteral("Combo_ListItem"));
    comboListItem_->hide();
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    link_ = std::make_unique<BrowserLink>(services_.windows, services_.keys, services_.loop,
                                          services_.messages, comboListItem_, label1_);
    context_ = std::make_unique<AppContext>(services_, *link_, *this);
}

Form1::~Form1() = default;

bool Form1::Load()
{
    const auto paths = LocateSettingsFiles(folders_, services_.messages);
    if (!paths) {
        services_.programEnd.EndNow();
        return false;
    }
    context_->SettingsPath = paths->settingsPath;
    context_->ObjectListPath = paths->objectListPath;
    show();
    return true;
}

void Form1::EnterRunningState() {}

void Form1::LeaveRunningState() {}

} // namespace varno
