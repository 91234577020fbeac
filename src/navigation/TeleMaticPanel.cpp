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
#include <QListView>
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

    placeLabel_ = AddControl<QLineEdit>(this, QStringLiteral("TMLabel"), {120, 240, 3735, 285});
    placeLabel_->setText(QStringLiteral("Text5"));
    placeLocation_ = AddControl<QLineEdit>(this, QStringLiteral("TMLocation"), {120, 600, 3735, 285});
    placeLocation_->setText(QStringLiteral("Text6"));
    places_ = new PlaceListModel(this);
    labelList_ = AddControl<QListView>(this, QStringLiteral("CoordsList"), {120, 960, 3735, 1590});
    labelList_->setModel(places_);
    labelList_->setModelColumn(PlaceListModel::LabelColumn);
    labelList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // One line of text per entry: a long list is laid out without measuring every entry.
    labelList_->setUniformItemSizes(true);

    QPushButton* getCurrentCoords =
        AddButton(this, QStringLiteral("GetCoords"), QStringLiteral("&Get Current Coords"), {120, 2640, 1815, 375});
    QPushButton* deletePlace =
        AddButton(this, QStringLiteral("TMDelete"), QStringLiteral("&Delete"), {1920, 2640, 885, 375});
    QPushButton* quit =
        AddButton(this, QStringLiteral("Command10"), QStringLiteral("Quit Program"), {2805, 2640, 1065, 375});

    // Data only: never part of the visible layout.
    locationList_ = new QListView(this);
    locationList_->setObjectName(QStringLiteral("CoordNum"));
    locationList_->setModel(places_);
    locationList_->setModelColumn(PlaceListModel::LocationColumn);
    locationList_->setUniformItemSizes(true);
    locationList_->setVisible(false);

    placeLabel_->installEventFilter(this);
    placeLocation_->installEventFilter(this);
    labelList_->installEventFilter(this);
    connect(labelList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TeleMaticPanel::ShowSelectedPlace);
    connect(labelList_, &QAbstractItemView::doubleClicked, this, &TeleMaticPanel::TeleportToSelectedPlace);
    connect(getCurrentCoords, &QPushButton::clicked, this, &TeleMaticPanel::AddCurrentPlace);
    connect(deletePlace, &QPushButton::clicked, this, &TeleMaticPanel::DeleteSelectedPlace);
    connect(quit, &QPushButton::clicked, this, [this] { context_.QuitProgram(); });
}

void TeleMaticPanel::Opened()
{
    if (LocationCount() > 0)
        SelectEntry(0);
    LoadTeleMatic();
}

void TeleMaticPanel::EmptyList()
{
    places_->Clear();
}

int TeleMaticPanel::LocationCount() const
{
    return places_->rowCount();
}

int TeleMaticPanel::SelectedEntry() const
{
    const QModelIndexList selected = labelList_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TeleMaticPanel::SelectEntry(int index)
{
    labelList_->setCurrentIndex(places_->index(index, PlaceListModel::LabelColumn));
}

void TeleMaticPanel::AppendEntry(const QString& label, const QString& location)
{
    places_->Append(label, location);
}

void TeleMaticPanel::LoadTeleMatic()
{
    TeleMaticEntries entries = LoadTeleMaticList(context_.Settings());
    EmptyList();
    listRefused_ = entries.tooLong || entries.countBroken;
    if (entries.tooLong) {
        context_.services.messages.ShowMessage(
            TeleMaticTooLongMessage(context_.Settings(), entries.countText));
    } else if (entries.countBroken) {
        context_.services.messages.ShowMessage(TeleMaticCountBrokenMessage(context_.Settings(), entries));
    } else if (entries.count > 0) {
        places_->Reset(entries.count, std::move(entries.places));
    } else {
        context_.services.messages.ShowMessage(
            QStringLiteral("NO TELEPORT COORDS LOADED!!!     Your VARNO.INI file MUST be in your "
                           "\\windows\\ folder!!"));
    }

    context_.services.loop.YieldOnce();
    labelList_->viewport()->update();
    if (LocationCount() > 0)
        SelectEntry(0);
    context_.services.loop.YieldOnce();
}

void TeleMaticPanel::SaveTeleMatic()
{
    // A list that was too long or miscounted to load is still whole in the file: a few new entries written
    // over it would cut it down to them.
    if (listRefused_) {
        context_.services.messages.ShowMessage(
            QStringLiteral("The TeleMatic list was not saved: the list in %1 was not loaded, and saving "
                           "this one would replace it. Correct NumberOfLocations in the file, then open "
                           "the TeleMatic panel again.")
                .arg(context_.SettingsPath()));
        return;
    }
    // One write for the whole list: a save cut short cannot pair labels with other locations.
    SaveTeleMaticList(context_.Settings(), LocationCount(), places_->Places());

    context_.services.loop.YieldOnce();
    labelList_->viewport()->update();
}

void TeleMaticPanel::ShowSelectedPlace()
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    placeLocation_->setText(places_->Text(entry, PlaceListModel::LocationColumn));
    placeLabel_->setText(places_->Text(entry, PlaceListModel::LabelColumn));
}

void TeleMaticPanel::TeleportToSelectedPlace()
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    const QString location = places_->Text(entry, PlaceListModel::LocationColumn);
    // The key sender would refuse it after "{F10}" "t" "t", leaving the prompt to an "{ENTER}".
    if (!ParseKeyString(location)) {
        context_.services.messages.ShowMessage(
            QStringLiteral("This location cannot be typed into the browser. Check its braces "
                           "{ } and the characters + ^ % ~ ( )."));
        return;
    }

    // Refused while another run types: a teleport inside it would mix two key sequences.
    context_.runs.RunAlone(QStringLiteral("the teleport"), [&location](Run& run) {
        if (!run.LocateBrowser(SearchVariant::Teleport))
            return;
        KeyUnit teleport;
        teleport.Yield().Pause(kTeleportKeyPause).Teleport(location);
        run.Send(teleport);
    });
}

void TeleMaticPanel::AddCurrentPlace()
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

    QString location = readout->positionText;
    if (const QString angle = FacingAngle(readout->facing); !angle.isEmpty())
        location += u' ' + angle;
    AppendEntry(context_.services.clock.Now().toString(QStringLiteral("MM-dd-yyyy  HH:mm:ss")),
                location);

    context_.services.loop.YieldOnce();
    SelectEntry(LocationCount() - 1);
    placeLabel_->setFocus();
    placeLabel_->selectAll(); // typing a name replaces the date at once
}

void TeleMaticPanel::DeleteSelectedPlace()
{
    if (SelectedEntry() < 0)
        return;
    const Answer answer = context_.services.messages.AskYesNoCancel(
        QStringLiteral("Delete this Record?"), QStringLiteral("Delete Teleport Entry"));
    const int entry = SelectedEntry();
    if (answer == Answer::Yes && entry >= 0) {
        placeLabel_->clear();
        placeLocation_->clear();
        // Unselected first: removing the current item would select and show its neighbour.
        labelList_->setCurrentIndex({});
        labelList_->clearSelection();
        places_->Remove(entry);
        SaveTeleMatic();
    }
    context_.services.loop.YieldOnce();
    labelList_->viewport()->update();
}

void TeleMaticPanel::ConfirmEdit(PlaceListModel::Column column, QLineEdit* box)
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    // The form the settings file keeps: a pasted line break would be Enter in the teleport keys.
    const QString text = StoredTeleportText(box->text());
    if (text != box->text())
        box->setText(text);
    places_->SetText(entry, column, text);

    // Saved before the yields, so that a panel switch inside them cannot empty the list first.
    SaveTeleMatic();
    labelList_->setFocus();
    context_.services.loop.YieldOnce();
}

bool TeleMaticPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == placeLabel_ || watched == placeLocation_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == placeLabel_)
                ConfirmEdit(PlaceListModel::LabelColumn, placeLabel_);
            else
                ConfirmEdit(PlaceListModel::LocationColumn, placeLocation_);
            return true;
        }
    }
    // Enter or Space on the chosen entry teleports, as a double-click does; a held key once.
    if (event->type() == QEvent::KeyPress && watched == labelList_) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
            (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!press->isAutoRepeat())
                TeleportToSelectedPlace();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace varno
