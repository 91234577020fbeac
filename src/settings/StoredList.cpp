#include "settings/StoredList.h"

#include "settings/SettingsLayout.h"
#include "text/NumberValue.h"

#include <cmath>

namespace varno {

std::optional<qint64> ListCount(const QString& text)
{
    const double value = NumberValue(text);
    if (std::isnan(value))
        return 0;
    const double whole = std::nearbyint(value); // the default rounding mode sends halves to even
    if (whole > double(kMaxListEntries))
        return std::nullopt;
    return whole < 0 ? 0 : static_cast<qint64>(whole);
}

StoredList ReadStoredList(const SectionReader& read, const QString& countEntry, const QStringList& prefixes)
{
    StoredList list;
    list.countText = read({countEntry}).value(0);
    const std::optional<qint64> count = ListCount(list.countText);
    if (!count) {
        list.tooLong = true;
        return list;
    }
    QStringList names;
    names.reserve(*count * prefixes.size());
    for (qint64 n = 1; n <= *count; ++n) {
        for (const QString& prefix : prefixes)
            names << settings::ItemEntry(prefix, n);
    }
    const QStringList values = read(names);
    list.columns.resize(static_cast<std::size_t>(prefixes.size()));
    for (qsizetype column = 0; column < prefixes.size(); ++column) {
        QStringList& items = list.columns[static_cast<std::size_t>(column)];
        items.reserve(*count);
        for (qsizetype at = column; at < values.size(); at += prefixes.size())
            items << values[at];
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
