#pragma once

#include "settings/TeleMaticList.h"

#include <QAbstractTableModel>

#include <vector>

namespace varno {

/// The teleport entries behind CoordsList (the label column) and CoordNum (the location column),
/// so that the two lists stay in step by construction. It holds the number of entries and only
/// the entries with a text, by row; every other row is an empty label and location. A count far
/// above the entries present therefore costs what those entries cost.
class PlaceListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { LabelColumn = 0, LocationColumn = 1 };

    explicit PlaceListModel(QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// The list as loaded: `count` rows, `places` numbered from 1 by ascending number, none above
    /// `count`.
    void Reset(qint64 count, std::vector<TeleMaticPlace> places);
    void Clear();

    QString Text(int row, Column column) const;
    void SetText(int row, Column column, const QString& text);
    void Append(const QString& label, const QString& location);
    void Remove(int row);

    /// The rows with a text, as TeleMaticPlace numbers them (row + 1), ascending.
    const std::vector<TeleMaticPlace>& Places() const { return places_; }

private:
    /// The held entry of `row`, or places_.end().
    std::vector<TeleMaticPlace>::const_iterator Find(int row) const;

    int count_ = 0;
    std::vector<TeleMaticPlace> places_;
};

} // namespace varno
