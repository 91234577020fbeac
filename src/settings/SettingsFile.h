#pragma once

#include "platform/IniStore.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>

namespace varno {

class MessageBoxes;

/// The settings file "varno.ini" as the panels write it: every write goes to the file at once,
/// and a write that fails is never lost. It is kept as an unsaved change, which every later
/// read of its section sees over the file, and which goes with the next write of the file;
/// the user is told in a "VARNO" box what was not saved, where, why in the system's words,
/// and what to do.
class SettingsFile final {
public:
    /// `path` is the context's settings path, which start-up sets after this is built.
    SettingsFile(IniStore& ini, MessageBoxes& messages, const QString& path);

    const QString& Path() const { return path_; }

    /// The values of `entries` of `section`, in their order: as the file holds them, with the
    /// unsaved changes of that section over them.
    QStringList Read(const QString& section, const QStringList& entries);
    /// Every entry of `section` as IniStore::ReadSection gives them, with the unsaved changes
    /// of that section over them (a changed value in its place, a new entry at the end).
    IniStore::Entries ReadSection(const QString& section);

    /// Writes the entries of `section`, together with every unsaved change, in one write. When
    /// it fails, the file is left as it was, the entries are kept as unsaved changes and a box
    /// says so, naming the data as `what` ("the TeleMatic list"). Whether it was saved.
    bool Write(const QString& what, const QString& section, const IniStore::Entries& entries);
    /// The last write before the program ends: as Write, but the box says that what was not
    /// saved is lost now.
    bool WriteBeforeEnd(const QString& what, const QString& section, const IniStore::Entries& entries);

private:
    /// The changes of one section not yet on disk, each entry once, in the order first set.
    struct Unsaved {
        IniStore::Entries entries;
        QHash<QByteArray, std::size_t> places; // folded name -> its place in `entries`
        QString section;
        QString what;
    };

    bool WriteAll(const QString& what, const QString& section, const IniStore::Entries& entries, bool ending);
    /// Adds `entries` to the unsaved changes of `section`, a later value replacing an earlier.
    void Keep(const QString& what, const QString& section, const IniStore::Entries& entries);

    IniStore& ini_;
    MessageBoxes& messages_;
    const QString& path_;
    std::map<QByteArray, Unsaved> unsaved_; // by folded section name
};

/// The text of the box for a failed save of `what` ("the TeleMatic list") to `path`; `ending`
/// when the program ends after it.
QString SaveFailedMessage(const QString& what, const QString& path, const WriteOutcome& outcome, bool ending);

} // namespace varno
