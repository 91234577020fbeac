#include "settings/TeleMaticList.h"

#include "platform/files/FileIniStore.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLayout.h"
#include "settings/StoredList.h"

namespace varno {

namespace {

QString ListName()
{
    return QStringLiteral("The TeleMatic list");
}

} // namespace

TeleMaticEntries LoadTeleMaticList(SettingsFile& file)
{
    const QString section = settings::TeleMaticSection();
    StoredList list = ReadStoredList([&] { return file.ReadSection(section); },
                                     settings::LocationCountEntry(),
                                     {settings::LabelPrefix(), settings::LocationPrefix()});
    TeleMaticEntries entries;
    entries.tooLong = list.tooLong;
    entries.countText = list.countText;
    if (!list.tooLong) {
        entries.labels = std::move(list.columns[0]);
        entries.locations = std::move(list.columns[1]);
    }
    return entries;
}

bool SaveTeleMaticList(SettingsFile& file, const QStringList& labels, const QStringList& locations)
{
    const qsizetype count = labels.size();
    // Only what the file does not say already: a list whose count is larger than its entries
    // (an empty item reads as a missing entry) costs what its entries cost, not its count.
    const auto stored = PresentItems(file.ReadSection(settings::TeleMaticSection()),
                                     {settings::LabelPrefix(), settings::LocationPrefix()}, count);
    IniStore::Entries entries{{settings::LocationCountEntry(), settings::StoredCount(count)}};
    for (qsizetype n = 1; n <= count; ++n) {
        const QString location = locations.value(n - 1);
        if (labels[n - 1] != stored[0].value(n))
            entries.emplace_back(settings::ItemEntry(settings::LabelPrefix(), n), labels[n - 1]);
        if (location != stored[1].value(n))
            entries.emplace_back(settings::ItemEntry(settings::LocationPrefix(), n), location);
    }
    return file.Write(QStringLiteral("the TeleMatic list"), settings::TeleMaticSection(), entries);
}

QString TeleMaticTooLongMessage(const SettingsFile& file, const QString& countText)
{
    return ListTooLongMessage(ListName(), file.Path(), settings::LocationCountEntry(), countText);
}

QString StoredTeleportText(const QString& text)
{
    return SafeIniValue(text);
}

} // namespace varno
