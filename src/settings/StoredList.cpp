/*
 * Turns the flat entries of one INI section into numbered lists. ReadPresentList finds the count
 * entry, has ListCount judge it and lets PresentItems sort the numbered entries into one table per
 * prefix; ReadStoredList then spreads those tables into full columns. A count over the limit ends
 * the work before an item is looked at, and tooLong tells the caller.
 */
#include "settings/StoredList.h"

#include "settings/SettingsLayout.h"
#include "text/NumberValue.h"

#include <cmath>

namespace varno {

std::optional<qint64> ListCount(const QString& text)
{
    const double value = NumberValue(text);
    // Tested first, because NaN compares false with the limit and would reach the cast.
    if (std::isnan(value))
        return 0;
    const double whole = std::nearbyint(value); // the default rounding mode sends halves to even
    // Compared as a double, so an infinite or huge value never reaches the cast, where it would be
    // undefined. 1000000.5 rounds to 1000000 and still passes.
    if (whole > double(kMaxListEntries))
        return std::nullopt;
    return whole < 0 ? 0 : static_cast<qint64>(whole);
}

namespace {

// n of an entry named "prefix n" (the blank and decimal digits without a leading zero), when it
// is one; `folded` and `foldedPrefix` (with its blank) are case-folded as the store matches names.
qint64 ItemNumber(const QString& folded, const QString& foldedPrefix)
{
    if (!folded.startsWith(foldedPrefix))
        return 0;
    const QStringView digits = QStringView(folded).mid(foldedPrefix.size());
    // More digits than the longest list has would only overflow.
    if (digits.isEmpty() || digits.size() > 7 || digits.front() == u'0')
        return 0;
    // For "ob 12" n goes 0, 1, 12. A result of 0 can only mean "no item", since a leading zero was
    // refused above.
    qint64 n = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

} // namespace

std::vector<QHash<qint64, QString>> PresentItems(const IniStore::Entries& entries, const QStringList& prefixes,
                                                 qint64 count)
{
    std::vector<QHash<qint64, QString>> items(static_cast<std::size_t>(prefixes.size()));
    QStringList foldedPrefixes;
    // The blank is part of the prefix, so "Label" takes "Label 3" but not "Labels 3".
    for (const QString& prefix : prefixes)
        foldedPrefixes << (prefix + u' ').toCaseFolded();
    for (const auto& [name, value] : entries) {
        const QString folded = name.toCaseFolded();
        for (qsizetype p = 0; p < foldedPrefixes.size(); ++p) {
            const qint64 n = ItemNumber(folded, foldedPrefixes[p]);
            if (n >= 1 && n <= count) {
                // A repeated item replaces the earlier one.
                items[static_cast<std::size_t>(p)].insert(n, value);
                break;
            }
        }
    }
    return items;
}

PresentList ReadPresentList(const IniStore::Entries& entries, const QString& countEntry, const QStringList& prefixes)
{
    PresentList list;
    const QString foldedCount = countEntry.toCaseFolded();
    for (const auto& [name, value] : entries) {
        if (name.toCaseFolded() == foldedCount) {
            list.countText = value;
            break;
        }
    }
    const std::optional<qint64> count = ListCount(list.countText);
    if (!count) {
        list.tooLong = true;
        return list;
    }
    list.count = *count;
    list.items = PresentItems(entries, prefixes, *count);
    return list;
}

StoredList ReadStoredList(const SectionReader& read, const QString& countEntry, const QStringList& prefixes)
{
    const PresentList present = ReadPresentList(read(), countEntry, prefixes);
    StoredList list;
    list.countText = present.countText;
    list.tooLong = present.tooLong;
    list.columns.reserve(present.items.size());
    for (const auto& items : present.items) {
        // Keys run from 1 to the count, so key - 1 stays inside the column: with count 3 and items
        // 1 and 3, slots 0 and 2 are filled and slot 1 stays empty. A refused list has no tables,
        // hence no columns.
        QStringList column(present.count);
        for (auto item = items.cbegin(); item != items.cend(); ++item)
            column[item.key() - 1] = item.value();
        list.columns.push_back(std::move(column));
    }
    return list;
}

QString ListTooLongMessage(const QString& list, const QString& path, const QString& countEntry,
                           const QString& countText)
{
    return QStringLiteral("%1 in %2 gives its length as \"%3\" (entry %4), more than varno can hold (at most "
                          "%5 entries). Nothing of it was loaded, and varno does not save over it. Correct %4 "
                          "with a text editor.")
        .arg(list, path, countText.trimmed(), countEntry, QString::number(kMaxListEntries));
}

} // namespace varno
