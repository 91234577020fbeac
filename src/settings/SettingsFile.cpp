#include "settings/SettingsFile.h"

#include "platform/MessageBoxes.h"
#include "platform/files/FileIniStore.h"
#include "platform/files/SystemFolders.h"

#include <QDir>
#include <QFileInfo>

namespace varno {

namespace {

// The key for sections and entries alike, so "Keys" and "KEYS" share one record; the spelling to
// be written is kept beside it in Unsaved.
QByteArray Folded(const QString& name)
{
    return name.toCaseFolded().toUtf8();
}

QString Advice(WriteOutcome::Failure failure, const QString& fileName)
{
    using Failure = WriteOutcome::Failure;
    switch (failure) {
    case Failure::NoSpace:
        return QStringLiteral("Free some space on the disk that holds the file.");
    case Failure::NoPermission:
        return QStringLiteral("Make the folder and the file writable for you (varno saves by writing a new "
                              "copy beside the file and putting it in the file's place), or move %1 "
                              "into a folder of your own, such as %2.")
            .arg(fileName, UserSettingsFolderName());
    case Failure::FolderMissing:
        return QStringLiteral("The folder of the file is gone: create it again, or start varno anew so that "
                              "it looks for its settings file again.");
    case Failure::ReadOnlyFile:
        return ReadOnlyFileAdvice();
    case Failure::HeldOpen:
        return QStringLiteral("Another program has %1 open: close it, then try again.").arg(fileName);
    case Failure::OtherOwner:
        return QStringLiteral("varno does not take over another user's file. Run varno as that user, or "
                              "copy the file into a folder of your own, such as %1.")
            .arg(UserSettingsFolderName());
    case Failure::OtherLinks:
        return QStringLiteral("Saving a new copy would leave the other names with the old file. Remove the "
                              "other names, or make the file a copy of its own.");
    case Failure::Unreadable:
        return QStringLiteral("Make the file readable for you; varno never replaces a file it cannot read.");
    case Failure::NotStorable:
        return QStringLiteral("Change that text, or open the file in a text editor and save it as UTF-8.");
    case Failure::Other:
    case Failure::None:
        break;
    }
    return QStringLiteral("Check the disk and the folder of the file.");
}

} // namespace

QString SaveFailedMessage(const QString& what, const QString& path, const WriteOutcome& outcome, bool ending)
{
    const QString after = ending ? QStringLiteral("varno ends now, so this change is lost.")
                                 : QStringLiteral("varno keeps the change while it runs and saves it again "
                                                  "with the next save, at the latest when you close its window.");
    return QStringLiteral("varno could not save %1.\n\nFile: %2\nReason: %3\n\nThe file was left as it was. %4 %5")
        .arg(what, QDir::toNativeSeparators(path), outcome.reason, Advice(outcome.failure, QFileInfo(path).fileName()),
             after);
}

// path_ refers to the caller's string and copies nothing, so a path set there later is used by the
// next read or write. That string, the store and the message boxes must outlive this object.
SettingsFile::SettingsFile(IniStore& ini, MessageBoxes& messages, const QString& path)
    : ini_(ini), messages_(messages), path_(path)
{
}

QStringList SettingsFile::Read(const QString& section, const QStringList& entries)
{
    QStringList values = ini_.ReadEntries(path_, section, entries);
    const auto unsaved = unsaved_.find(Folded(section));
    if (unsaved == unsaved_.end())
        return values;
    const Unsaved& changes = unsaved->second;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // places gives the index into changes.entries. The held value is the one passed to Write,
        // so it goes through ReadBackIniValue before a caller sees it.
        if (const auto place = changes.places.constFind(Folded(entries[i])); place != changes.places.cend())
            values[i] = ReadBackIniValue(changes.entries[*place].second);
    }
    return values;
}

IniStore::Entries SettingsFile::ReadSection(const QString& section)
{
    IniStore::Entries entries = ini_.ReadSection(path_, section);
    const auto unsaved = unsaved_.find(Folded(section));
    if (unsaved == unsaved_.end())
        return entries;
    const Unsaved& changes = unsaved->second;
    // Marks the changes that met an entry of the file; the others are appended below. With A=1,
    // B=2 in the file and b=5, C=7 unsaved, the result is A=1, B=5, C=7: a replaced entry keeps
    // the file's spelling.
    std::vector<bool> placed(changes.entries.size(), false);
    for (auto& [name, value] : entries) {
        if (const auto place = changes.places.constFind(Folded(name)); place != changes.places.cend()) {
            value = ReadBackIniValue(changes.entries[*place].second);
            placed[*place] = true;
        }
    }
    for (std::size_t i = 0; i < changes.entries.size(); ++i) {
        if (!placed[i])
            entries.emplace_back(changes.entries[i].first, ReadBackIniValue(changes.entries[i].second));
    }
    return entries;
}

bool SettingsFile::Write(const QString& what, const QString& section, const IniStore::Entries& entries)
{
    return WriteAll(what, section, entries, false);
}

bool SettingsFile::WriteBeforeEnd(const QString& what, const QString& section, const IniStore::Entries& entries)
{
    return WriteAll(what, section, entries, true);
}

bool SettingsFile::WriteAll(const QString& what, const QString& section, const IniStore::Entries& entries,
                            bool ending)
{
    // Must come before the batch is built, which takes its entries from unsaved_ alone. It also
    // means that a failed write has nothing left to put aside.
    Keep(what, section, entries);
    std::vector<IniStore::SectionEntries> batch;
    QStringList whats;
    for (const auto& [folded, changes] : unsaved_) {
        batch.push_back({changes.section, changes.entries});
        if (!whats.contains(changes.what))
            whats << changes.what;
    }
    const WriteOutcome outcome = ini_.WriteSections(path_, batch);
    // The map is cleared only once the whole batch has succeeded; clearing it earlier would lose
    // the changes of a failed write.
    if (outcome) {
        unsaved_.clear();
        return true;
    }
    // The unsaved changes came first; what this write adds is named last.
    whats.removeAll(what);
    whats << what;
    // One name stands alone; "a", "b" and "c" become "a, b and c".
    const QString named = whats.size() == 1 ? whats.front()
                                            : whats.mid(0, whats.size() - 1).join(QStringLiteral(", "))
                                                  + QStringLiteral(" and ") + whats.back();
    messages_.ShowMessage(SaveFailedMessage(named, path_, outcome, ending));
    return false;
}

void SettingsFile::Keep(const QString& what, const QString& section, const IniStore::Entries& entries)
{
    Unsaved& changes = unsaved_[Folded(section)];
    // A record just made by operator[] has no section name yet; later calls leave the first
    // spelling in place.
    if (changes.section.isEmpty())
        changes.section = section;
    // A section carries one description, the latest, so the box names it once however many of its
    // writes failed.
    changes.what = what;
    for (const auto& entry : entries) {
        const QByteArray key = Folded(entry.first);
        // Overwriting in place keeps the indexes in places valid. A name repeated within one write
        // merges too: A=1, then a=2, leaves A=2.
        if (const auto place = changes.places.constFind(key); place != changes.places.cend()) {
            changes.entries[*place].second = entry.second;
        } else {
            changes.places.insert(key, changes.entries.size());
            changes.entries.push_back(entry);
        }
    }
}

} // namespace varno
