#pragma once

#include "platform/IniStore.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace varno {

/// The longest list varno loads or saves, far above any list in use and well inside what the
/// list boxes and the memory of a desktop hold.
inline constexpr qint64 kMaxListEntries = 1'000'000;

/// A stored count as the lists read it: NumberValue taken to the nearest whole number, a half
/// going to the even neighbour; a negative count is an empty list. Nothing when the count is
/// above kMaxListEntries (or infinite): such a list is refused whole, never cut or wrapped.
std::optional<qint64> ListCount(const QString& text);

/// A list as one section stores it: a count entry and, for n from 1 to the count, one entry per
/// prefix ("Label n", "Location n").
struct StoredList {
    /// The count entry as stored.
    QString countText;
    /// True when the count is more than varno can hold; nothing was read then.
    bool tooLong = false;
    /// One column per prefix, each with `count` items; missing entries read as empty text.
    std::vector<QStringList> columns;

    qsizetype Count() const { return columns.empty() ? 0 : columns.front().size(); }
};

/// Reads every entry of one section (IniStore::ReadSection).
using SectionReader = std::function<IniStore::Entries()>;

/// A list as the entries of its section give it: the count and, one table per prefix, the items
/// whose entry is there (item n under key n, from 1 to the count). Costs what the entries cost,
/// whatever the count says.
struct PresentList {
    QString countText;
    bool tooLong = false;
    qint64 count = 0;
    std::vector<QHash<qint64, QString>> items;
};

/// The list of a section, from one read of it, as its entries give it.
PresentList ReadPresentList(const IniStore::Entries& entries, const QString& countEntry, const QStringList& prefixes);

/// The list of a section, from one read of it: its count, then its items, each missing one
/// empty. The work goes by the entries present, not by the count, so a count larger than the
/// entries costs no more than they do (beyond the empty items of the list itself).
StoredList ReadStoredList(const SectionReader& read, const QString& countEntry, const QStringList& prefixes);

/// The items among `entries`, one table per prefix: the value of item n, for the n from 1 to
/// `count` whose entry is there.
std::vector<QHash<qint64, QString>> PresentItems(const IniStore::Entries& entries, const QStringList& prefixes,
                                                 qint64 count);

/// The box shown for a list whose count is too large: nothing of it is loaded.
QString ListTooLongMessage(const QString& list, const QString& path, const QString& countEntry,
                           const QString& countText);

} // namespace varno
