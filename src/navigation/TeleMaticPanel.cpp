#include "navigation/TeleMaticPanel.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/KeyNotation.h"
#include "browser_link/TeleportKeys.h"
#include "browser_link/TitleReadout.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "run/AppContext.h"
#include "run/KeyUnit.h"
#include "run/RunOwner.h"
#include "settings/StoredList.h"
#include "settings/TeleMaticList.h"
#include "widgets/Controls.h"
#include "widgets/Look.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace varno {

namespace {

// What follows the position in a new entry's location: the facing as an angle counter-clockwise
// from north; nothing when the avatar faces north or the facing is not one of the eight words.
QString FacingAngle(const QString& facing)
{
    static const std::pair<const char16_t*, const char16_t*> kAngles[] = {
        {u"NW", u"45"},  {u"W", u"90"},  {u"SW", u"135"}, {u"S", u"180"},
        {u"SE", u"225"}, {u"E", u"270"}, {u"NE", u"315"},
    };
    for (const auto& [word, angle] : kAngles) {
        if (facing == QStringView(word))
            return QStringView(angle).toString();
    }
    return {};
}

} // namespace

TeleMaticPanel::TeleMaticPanel(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context)
{
    SetUpPanelFrame(this, QStringLiteral("Frame3D4"), QStringLiteral("TeleMatic"));
    SetTextColour(this, colours::kBlack);

    tmLabel_ = AddControl<QLineEdit>(this, QStringLiteral("TMLabel"), {120, 240, 3735, 285});
    tmLabel_->setText(QStringLiteral("Text5"));
    tmLocation_ = AddControl<QLineEdit>(this, QStringLiteral("TMLocation"), {120, 600, 3735, 285});
    tmLocation_->setText(QStringLiteral("Text6"));
    coordsList_ = AddControl<QListWidget>(this, QStringLiteral("CoordsList"), {120, 960, 3735, 1590});
    coordsList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // One line of text per entry: a long list is laid out without measuring every entry.
    coordsList_->setUniformItemSizes(true);

    QPushButton* getCoords =
        AddButton(this, QStringLiteral("GetCoords"), QStringLiteral("&Get Current Coords"), {120, 2640, 1815, 375});
    QPushButton* tmDelete =
        AddButton(this, QStringLiteral("TMDelete"), QStringLiteral("&Delete"), {1920, 2640, 885, 375});
    QPushButton* command10 =
        AddButton(this, QStringLiteral("Command10"), QStringLiteral("Quit Program"), {2805, 2640, 1065, 375});

    // Data only: never part of the visible layout.
    coordNum_ = new QListWidget(this);
    coordNum_->setObjectName(QStringLiteral("CoordNum"));
    coordNum_->setVisible(false);

    tmLabel_->installEventFilter(this);
    tmLocation_->installEventFilter(this);
    connect(coordsList_, &QListWidget::itemSelectionChanged, this, &TeleMaticPanel::CoordsListClick);
    connect(coordsList_, &QListWidget::itemDoubleClicked, this, &TeleMaticPanel::CoordsListDblClick);
    connect(getCoords, &QPushButton::clicked, this, &TeleMaticPanel::GetCoordsClick);
    connect(tmDelete, &QPushButton::clicked, this, &TeleMaticPanel::TMDeleteClick);
    connect(command10, &QPushButton::clicked, this, [this] { context_.QuitProgram(); });
}

void TeleMaticPanel::Opened()
{
    if (LocationCount() > 0)
        SelectEntry(0);
    LoadTeleMatic();
}

void TeleMaticPanel::EmptyList()
{
    coordsList_->clear();
    coordNum_->clear();
}

int TeleMaticPanel::LocationCount() const
{
    return coordsList_->count();
}

int TeleMaticPanel::SelectedEntry() const
{
    const QList<QListWidgetItem*> selected = coordsList_->selectedItems();
    return selected.isEmpty() ? -1 : coordsList_->row(selected.first());
}

void TeleMaticPanel::SelectEntry(int index)
{
    coordsList_->setCurrentRow(index);
}

void TeleMaticPanel::AppendEntry(const QString& label, const QString& location)
{
    coordsList_->addItem(label);
    coordNum_->addItem(location);
}

void TeleMaticPanel::LoadTeleMatic()
{
    TeleMaticEntries entries = LoadTeleMaticList(context_.Settings());
    EmptyList();
    listRefused_ = entries.tooLong;
    if (entries.tooLong) {
        context_.services.messages.ShowMessage(
            TeleMaticTooLongMessage(context_.Settings(), entries.countText));
    } else if (!entries.labels.isEmpty()) {
        // All items at once: added one by one, a long list would be laid out once per item.
        coordsList_->addItems(entries.labels);
        coordNum_->addItems(entries.locations);
    } else {
        context_.services.messages.ShowMessage(
            QStringLiteral("NO TELEPORT COORDS LOADED!!!     Your VARNO.INI file MUST be in your "
                           "\\windows\\ folder!!"));
    }

    context_.services.loop.YieldOnce();
    coordsList_->viewport()->update();
    if (LocationCount() > 0)
        SelectEntry(0);
    context_.services.loop.YieldOnce();
}

void TeleMaticPanel::SaveTeleMatic()
{
    // A list that was too long to load is still whole in the file: a few new entries written
    // over it would cut it down to them.
    if (listRefused_) {
        context_.services.messages.ShowMessage(
            QStringLiteral("The TeleMatic list was not saved: the list in %1 was not loaded, and saving "
                           "this one would replace it. Correct NumberOfLocations in the file, then open "
                           "the TeleMatic panel again.")
                .arg(context_.SettingsPath()));
        return;
    }
    const int count = LocationCount();
    QStringList labels;
    QStringList locations;
    labels.reserve(count);
    locations.reserve(count);
    for (int n = 0; n < count; ++n) {
        labels << coordsList_->item(n)->text();
        locations << coordNum_->item(n)->text();
    }
    // One write for the whole list: a save cut short cannot pair labels with other locations.
    SaveTeleMaticList(context_.Settings(), labels, locations);

    context_.services.loop.YieldOnce();
    coordsList_->viewport()->update();
}

void TeleMaticPanel::CoordsListClick()
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    tmLocation_->setText(coordNum_->item(entry)->text());
    tmLabel_->setText(coordsList_->item(entry)->text());
}

void TeleMaticPanel::CoordsListDblClick()
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    const QString location = coordNum_->item(entry)->text();
    // The key sender would refuse it after "{F10}" "t" "t", leaving the prompt to an "{ENTER}".
    if (!ParseKeyString(location)) {
        context_.services.messages.ShowMessage(
            QStringLiteral("This location cannot be typed into the browser. Check its braces "
                           "{ } and the characters + ^ % ~ ( )."));
        return;
    }

    // Refused while another run types: a teleport inside it would mix two key sequences.
    context_.runs.RunAlone(QStringLiteral("the teleport"), [this, &location](Run& run) {
        if (!run.LocateBrowser(SearchVariant::Teleport))
            return;
        KeyUnit teleport;
        teleport.Yield().Pause(kTeleportKeyPause).Teleport(location);
        run.Send(teleport);
    });
}

void TeleMaticPanel::GetCoordsClick()
{
    BrowserLink& link = context_.link;
    link.LocateBrowser(SearchVariant::GetCoords);
    if (link.BrowserTitle().size() < 5)
        return;
    const std::optional<TitleReadout> readout = ReadTitle(link.BrowserTitle());
    // Without a readout there is no position to store.
    if (!readout)
        return;
    if (LocationCount() >= kMaxListEntries) {
        context_.services.messages.ShowMessage(
            QStringLiteral("The TeleMatic list is full: it holds %1 entries, as many as varno can save. "
                           "Delete an entry before adding another.")
                .arg(LocationCount()));
        return;
    }

    QString location = readout->PositionText;
    if (const QString angle = FacingAngle(readout->Facing); !angle.isEmpty())
        location += u' ' + angle;
    AppendEntry(context_.services.clock.Now().toString(QStringLiteral("MM-dd-yyyy  HH:mm:ss")),
                location);

    context_.services.loop.YieldOnce();
    SelectEntry(LocationCount() - 1);
    tmLabel_->setFocus();
    tmLabel_->selectAll(); // typing a name replaces the date at once
}

void TeleMaticPanel::TMDeleteClick()
{
    if (SelectedEntry() < 0)
        return;
    const Answer answer = context_.services.messages.AskYesNoCancel(
        QStringLiteral("Delete this Record?"), QStringLiteral("Delete Teleport Entry"));
    const int entry = SelectedEntry();
    if (answer == Answer::Yes && entry >= 0) {
        tmLabel_->clear();
        tmLocation_->clear();
        // Unselected first: removing the current item would select and show its neighbour.
        coordsList_->setCurrentRow(-1);
        coordsList_->clearSelection();
        delete coordsList_->takeItem(entry);
        delete coordNum_->takeItem(entry);
        SaveTeleMatic();
    }
    context_.services.loop.YieldOnce();
    coordsList_->viewport()->update();
}

void TeleMaticPanel::ConfirmEdit(QListWidget* list, QLineEdit* box)
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    // The form the settings file keeps: a pasted line break would be Enter in the teleport keys.
    const QString text = StoredTeleportText(box->text());
    if (text != box->text())
        box->setText(text);
    list->item(entry)->setText(text);

    // Saved before the yields, so that a panel switch inside them cannot empty the list first.
    SaveTeleMatic();
    coordsList_->setFocus();
    context_.services.loop.YieldOnce();
}

bool TeleMaticPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == tmLabel_ || watched == tmLocation_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == tmLabel_)
                ConfirmEdit(coordsList_, tmLabel_);
            else
                ConfirmEdit(coordNum_, tmLocation_);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace varno
