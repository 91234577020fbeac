#pragma once

#include "platform/IniStore.h"

#include <QByteArray>
#include <QHash>

#include <optional>

namespace varno {

/// IniStore over real INI text files.
///
/// A small line editor of our own, because the INI libraries at hand (QSettings, SimpleIni)
/// rewrite the whole file in their own layout, and ours must leave every line it does not
/// touch byte for byte as it was: comments, blank lines, odd spacing, CRLF or CR line ends and
/// a missing final line end.
///
/// Rules: a section starts at a line "[name]" (blanks around it allowed, text after the "]"
/// ignored); a line that starts with "[" but has no "]" is no header and is skipped. An entry
/// is a line "name=value" inside a section, the name trimmed of blanks and tabs, the value
/// everything after the first "=" with its leading blanks skipped (tabs and trailing blanks
/// belong to the value; there is no quoting and no comment after a value). Lines starting with
/// ";" or "#" are comments; lines before the first header belong to no section. Names match
/// without regard to case; the first matching entry wins, also across repeated sections of
/// one name, and a missing entry is added after the last entry of the first such section.
/// Values are read as UTF-8, or as Latin-1 where they are not valid UTF-8; a UTF-8
/// byte-order mark is kept and skipped; a UTF-16 file reads as empty and is never written.
///
/// Bad input: a line "[name" without "]" is no header, so the lines after it stay in the
/// section before it. A NUL byte is a character like any other and ends no line. Values are
/// returned whole, however long. A path that is no regular file or cannot be read (a folder,
/// a FIFO, a file without read permission) reads as empty, and writes to it fail and leave
/// it as it was.
///
/// Writing stores the value as UTF-8 with each line break (CR or LF) turned into a blank and
/// NUL removed, so a value can never add or break lines of the file. Section and entry names
/// that could not be read back as themselves (outer blanks, a line break, "]" in a section,
/// "=" or a leading ";", "#" or "[" in an entry) are refused, as is a file that exists but
/// cannot be read. The new file is written beside the old one, flushed to disk and renamed
/// over it, so a write interrupted at any point leaves the old file or the new one, never a
/// mix; WriteEntries changes several entries in one such write.
class FileIniStore final : public IniStore {
public:
    QString ReadEntry(const QString& path, const QString& section, const QString& entry) override;
    bool WriteEntry(const QString& path, const QString& section, const QString& entry,
                    const QString& value) override;
    bool WriteEntries(const QString& path, const QString& section, const Entries& entries) override;

private:
    /// The entries of the file last read, looked up by section and entry name.
    struct Index {
        QString path;
        QByteArray bytes;
        QHash<QByteArray, QString> values;
    };

    std::optional<Index> index_;
};

/// The form in which WriteEntry stores `value`: line breaks as blanks, no NUL.
QString SafeIniValue(const QString& value);

} // namespace varno
