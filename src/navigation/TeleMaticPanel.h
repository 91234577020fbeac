#pragma once

#include <QGroupBox>

class QLineEdit;
class QListWidget;

namespace varno {

class AppContext;

/// The TeleMatic panel: the teleport list. CoordsList shows the labels; the hidden list
/// CoordNum holds the locations, item i of one belonging to item i of the other.
class TeleMaticPanel final : public QGroupBox {
    Q_OBJECT

public:
    TeleMaticPanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: the list is read from the settings file.
    void Opened();
    /// Another panel was opened: the list is emptied.
    void EmptyList();

protected:
    /// Enter in TMLabel or TMLocation confirms the edit.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadTeleMatic();
    void SaveTeleMatic();
    void CoordsListClick();
    void CoordsListDblClick();
    void GetCoordsClick();
    void TMDeleteClick();
    /// The text of `box` becomes the selected entry's item of `list`, and the list is saved.
    void ConfirmEdit(QListWidget* list, QLineEdit* box);

    /// The number of entries; the two lists always hold this many items each.
    int LocationCount() const;
    /// The index of the selected entry, -1 when none is.
    int SelectedEntry() const;
    void SelectEntry(int index);
    void AppendEntry(const QString& label, const QString& location);

    AppContext& context_;
    QLineEdit* tmLabel_ = nullptr;
    QLineEdit* tmLocation_ = nullptr;
    QListWidget* coordsList_ = nullptr;
    QListWidget* coordNum_ = nullptr;
    /// The file's list was too long to load; it is never saved over.
    bool listRefused_ = false;
};

} // namespace varno
