/*
 * Serves a two-column table from a row count and a sparse vector of the rows that have text. Rows
 * count from 0 and entries from 1, so row 4 is entry number 5. Lookups are binary searches, so the
 * entries must stay in ascending order without duplicates; SetText, Append and Remove each
 * preserve that.
 */
#include "navigation/PlaceListModel.h"

#include <algorithm>

namespace varno {

namespace {

bool NumberBelow(const TeleMaticPlace& place, qint64 number)
{
    return place.number < number;
}

} // namespace

PlaceListModel::PlaceListModel(QObject* parent) : QAbstractTableModel(parent) {}

int PlaceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

int PlaceListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PlaceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return Text(index.row(), Column(index.column()));
}

Qt::ItemFlags PlaceListModel::flags(const QModelIndex& index) const
{
    // Edited through TMLabel and TMLocation only, never in the list itself.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void PlaceListModel::Reset(qint64 count, std::vector<TeleMaticPlace> places)
{
    beginResetModel();
    count_ = int(count);
    places_ = std::move(places);
    endResetModel();
}

void PlaceListModel::Clear()
{
    Reset(0, {});
}

std::vector<TeleMaticPlace>::const_iterator PlaceListModel::Find(int row) const
{
    const qint64 number = qint64(row) + 1;
    const auto place = std::lower_bound(places_.cbegin(), places_.cend(), number, NumberBelow);
    // The search stops at the first number not below the wanted one, which may belong to a later
    // row: with 2 and 7 held, row 3 (number 4) lands on 7 and counts as empty.
    return place != places_.cend() && place->number == number ? place : places_.cend();
}

QString PlaceListModel::Text(int row, Column column) const
{
    const auto place = Find(row);
    if (place == places_.cend())
        return {};
    return column == LabelColumn ? place->label : place->location;
}

void PlaceListModel::SetText(int row, Column column, const QString& text)
{
    if (row < 0 || row >= count_)
        return;
    const qint64 number = qint64(row) + 1;
    auto place = std::lower_bound(places_.begin(), places_.end(), number, NumberBelow);
    if (place == places_.end() || place->number != number) {
        // Clearing a row that is not held changes nothing, so no entry is made and no signal sent.
        if (text.isEmpty())
            return;
        // Inserting at the search position keeps the order; the returned iterator replaces one
        // that the insertion may have invalidated.
        place = places_.insert(place, TeleMaticPlace{number, {}, {}});
    }
    (column == LabelColumn ? place->label : place->location) = text;
    if (place->label.isEmpty() && place->location.isEmpty())
        places_.erase(place);
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

void PlaceListModel::Append(const QString& label, const QString& location)
{
    beginInsertRows({}, count_, count_);
    ++count_;
    // The raised count is the new row's number and the highest so far, so adding at the end keeps
    // the order.
    if (!label.isEmpty() || !location.isEmpty())
        places_.push_back({qint64(count_), label, location});
    endInsertRows();
}

void PlaceListModel::Remove(int row)
{
    if (row < 0 || row >= count_)
        return;
    beginRemoveRows({}, row, row);
    const qint64 number = qint64(row) + 1;
    auto place = std::lower_bound(places_.begin(), places_.end(), number, NumberBelow);
    // Whether or not the row was held, `place` now points at the first later entry. Removing row 4
    // from 2, 5, 9 erases 5 and turns 9 into 8.
    if (place != places_.end() && place->number == number)
        place = places_.erase(place);
    // The entries below move up one row: only the held ones are renumbered.
    for (; place != places_.end(); ++place)
        --place->number;
    --count_;
    endRemoveRows();
}

} // namespace varno
