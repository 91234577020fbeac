#pragma once

#include "navigation/PlaceListModel.h"

#include <QGroupBox>

class QLineEdit;
class QListView;

namespace varno {

class AppContext;

/// Frame3D4: the TeleMatic panel, the teleport list. CoordsList shows the labels; the hidden list
/// CoordNum holds the locations, item i of one belonging to item i of the other: both are views
/// of one PlaceListModel.
class TeleMaticPanel final : public QGroupBox {
    Q_OBJECT

public:
    TeleMaticPanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: the list is read from the settings file.
    void Opened();
    /// Another panel was opened: the list is emptied.
    void EmptyList();

protected:
    /// Enter in the label or location box (TMLabel, TMLocation) confirms the edit; Enter or
    /// Space in the list (CoordsList) teleports to the chosen entry.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadTeleMatic();
    void SaveTeleMatic();
    /// CoordsList, an entry selected: its label and location into the two boxes.
    void ShowSelectedPlace();
    /// CoordsList, an entry double-clicked (or Enter, Space): the avatar teleported to its location.
    void TeleportToSelectedPlace();
    /// GetCoords: the browser's position added as a new entry named by the date and time.
    void AddCurrentPlace();
    /// TMDelete: the selected entry removed, once the user confirms.
    void DeleteSelectedPlace();
    /// The text of `box` becomes the selected entry's label or location, and the list is saved.
    void ConfirmEdit(PlaceListModel::Column column, QLineEdit* box);

    /// The number of entries; the two lists always hold this many items each.
    int LocationCount() const;
    /// The index of the selected entry, -1 when none is.
    int SelectedEntry() const;
    void SelectEntry(int index);
    void AppendEntry(const QString& label, const QString& location);

    AppContext& context_;
    /// TMLabel: the selected entry's label, edited in place
    QLineEdit* placeLabel_ = nullptr;
    /// TMLocation: the selected entry's location, edited in place
    QLineEdit* placeLocation_ = nullptr;
    /// The entries, behind both lists
    PlaceListModel* places_ = nullptr;
    /// CoordsList: the labels of the entries
    QListView* labelList_ = nullptr;
    /// CoordNum: the hidden list of the entries' locations, in step with the labels
    QListView* locationList_ = nullptr;
    /// The file's list was too long or miscounted to load; it is never saved over.
    bool listRefused_ = false;
};

} // namespace varno
