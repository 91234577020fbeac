#include "settings/TeleMaticList.h"

#include "platform/files/FileIniStore.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLayout.h"
#include "settings/StoredList.h"

#include "text/NumberValue.h"

#include <algorithm>

namespace varno {

namespace {

QString ListName()
{
    return QStringLiteral("The TeleMatic list");
}

const QStringList& Prefixes()
{
    static const QStringList prefixes{settings::LabelPrefix(), settings::LocationPrefix()};
    return prefixes;
}

// The label or location entry of the lowest number that holds a text, as the file names it;
// empty when there is none.
QString FirstHeldEntry(const IniStore::Entries& section)
{
    const auto items = PresentItems(section, Prefixes(), kMaxListEntries);
    qint64 lowest = 0;
    QString name;
    for (std::size_t p = 0; p < items.size(); ++p) {
        for (auto item = items[p].cbegin(); item != items[p].cend(); ++item) {
            if (!item.value().isEmpty() && (lowest == 0 || item.key() < lowest || (item.key() == lowest && p == 0))) {
                lowest = item.key();
                name = settings::ItemEntry(Prefixes()[qsizetype(p)], item.key());
            }
        }
    }
    return name;
}

} // namespace

TeleMaticEntries LoadTeleMaticList(SettingsFile& file)
{
    const PresentList list = ReadPresentList(file.ReadSection(settings::TeleMaticSection()),
                                             settings::LocationCountEntry(),
                                             {settings::LabelPrefix(), settings::LocationPrefix()});
    TeleMaticEntries entries;
    entries.tooLong = list.tooLong;
    entries.countText = list.countText;
    if (list.tooLong)
        return entries;
    // A count that is no number, below 0 or 0 beside entries is a file edited by hand: an add
    // to the empty list it gives would write "Label 1" over the one there.
    const bool countIsNumber = std::any_of(list.countText.cbegin(), list.countText.cend(),
                                           [](QChar c) { return c >= u'0' && c <= u'9'; })
                               && NumberValue(list.countText) >= 0;
    if (!countIsNumber || list.count == 0) {
        entries.heldEntry = FirstHeldEntry(file.ReadSection(settings::TeleMaticSection()));
        entries.countBroken = !entries.heldEntry.isEmpty();
        if (entries.countBroken)
            return entries;
    }
    entries.count = list.count;
    std::vector<qint64> numbers;
    for (const auto& items : list.items) {
        for (auto item = items.cbegin(); item != items.cend(); ++item)
            numbers.push_back(item.key());
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    entries.places.reserve(numbers.size());
    for (const qint64 n : numbers)
        entries.places.push_back({n, list.items[0].value(n), list.items[1].value(n)});
    return entries;
}

bool SaveTeleMaticList(SettingsFile& file, qint64 count, const std::vector<TeleMaticPlace>& places)
{
    // Only what the file does not say already, looked at only where the list or the file holds
    // a text: an entry that is empty in both stays as it is (an empty item reads as a missing
    // entry), so a count larger than the entries costs what its entries cost, not its count.
    const auto stored = PresentItems(file.ReadSection(settings::TeleMaticSection()), Prefixes(),
                                     count == 0 ? kMaxListEntries : count);
    std::vector<qint64> numbers;
    numbers.reserve(places.size() + std::size_t(stored[0].size() + stored[1].size()));
    for (const TeleMaticPlace& place : places)
        numbers.push_back(place.number);
    for (const auto& items : stored) {
        for (auto item = items.cbegin(); item != items.cend(); ++item)
            numbers.push_back(item.key());
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    IniStore::Entries entries{{settings::LocationCountEntry(), settings::StoredCount(count)}};
    auto place = places.cbegin();
    for (const qint64 n : numbers) {
        while (place != places.cend() && place->number < n)
            ++place;
        const bool held = place != places.cend() && place->number == n;
        const QString label = held ? place->label : QString();
        const QString location = held ? place->location : QString();
        if (label != stored[0].value(n))
            entries.emplace_back(settings::ItemEntry(settings::LabelPrefix(), n), label);
        if (location != stored[1].value(n))
            entries.emplace_back(settings::ItemEntry(settings::LocationPrefix(), n), location);
    }
    return file.Write(QStringLiteral("the TeleMatic list"), settings::TeleMaticSection(), entries);
}

QString TeleMaticTooLongMessage(const SettingsFile& file, const QString& countText)
{
    return ListTooLongMessage(ListName(), file.Path(), settings::LocationCountEntry(), countText);
}

QString TeleMaticCountBrokenMessage(const SettingsFile& file, const TeleMaticEntries& entries)
{
    return QStringLiteral("%1 in %2 gives its length as \"%3\" (entry %4), which is no count of the entries it "
                          "holds: entry %5 is there. Nothing of it was loaded, and varno does not save over it. "
                          "Correct %4 with a text editor.")
        .arg(ListName(), file.Path(), entries.countText.trimmed(), settings::LocationCountEntry(), entries.heldEntry);
}

QString StoredTeleportText(const QString& text)
{
    return SafeIniValue(text);
}

} // namespace varno
