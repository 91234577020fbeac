#pragma once

#include "platform/IniStore.h"

namespace varno {

/// IniStore over real INI text files.
///
/// A small line editor of our own, because the INI libraries at hand (QSettings, SimpleIni)
/// rewrite the whole file in their own layout, and ours must leave every line it does not
/// touch byte for byte as it was: comments, blank lines, odd spacing, CRLF or CR line ends, a
/// missing final line end and the file's encoding.
///
/// Rules: a section starts at a line "[name]" (blanks around it allowed, text after the "]"
/// ignored); a line that starts with "[" but has no "]" is no header and is skipped. An entry
/// is a line "name=value" inside a section, the name trimmed of blanks and tabs, the value
/// everything after the first "=" with its leading blanks skipped (tabs and trailing blanks
/// belong to the value; there is no quoting and no comment after a value). Lines starting with
/// ";" or "#" are comments; lines before the first header belong to no section. Names match
/// without regard to case; the first matching entry wins, also across repeated sections of
/// one name, and a missing entry is added after the last entry of the first such section.
///
/// Encodings, as Windows editors save INI files: UTF-8 with or without a byte-order mark,
/// UTF-16LE or UTF-16BE with a byte-order mark, and Windows-1252 for a file that is not valid
/// UTF-8. A write keeps the file's encoding and its mark; a new file is UTF-8 without a mark.
/// A value with a character that Windows-1252 has not, and any write to a UTF-16 file that is
/// damaged (an odd length, a lone surrogate), are refused rather than spoil the file.
///
/// Bad input: a line "[name" without "]" is no header, so the lines after it stay in the
/// section before it. A NUL character is a character like any other and ends no line. Values
/// are returned whole, however long. A path that is no regular file or cannot be read (a
/// folder, a FIFO, a file without read permission) reads as empty, and writes to it fail and
/// leave it as it was.
///
/// Writing stores the value with each line break (CR or LF) turned into a blank and NUL
/// removed, so a value can never add or break lines of the file. An entry that already reads
/// as the value (or as what the value reads back as) keeps its line byte for byte, a missing
/// entry given an empty value adds no line (it reads as empty already), and a write that
/// changes no line leaves the file untouched. Section and entry names that
/// could not be read back as themselves (outer blanks, a line break, "]" in a section, "=" or a
/// leading ";", "#" or "[" in an entry) are refused. The new file is written beside the old
/// one, flushed to disk and renamed over it, so a write interrupted or failed at any point
/// (a full disk, a folder that refuses a new file) leaves the old file whole; the old file is
/// never truncated and written in place. A failed write says why in the system's words.
class FileIniStore final : public IniStore {
public:
    QStringList ReadEntries(const QString& path, const QString& section, const QStringList& entries) override;
    Entries ReadSection(const QString& path, const QString& section) override;
    WriteOutcome WriteSections(const QString& path, const std::vector<SectionEntries>& sections) override;
};

/// The form in which WriteEntry stores `value`: line breaks as blanks, no NUL.
QString SafeIniValue(const QString& value);
/// What ReadEntry gives for `value` once WriteEntry has stored it: SafeIniValue without
/// leading blanks.
QString ReadBackIniValue(const QString& value);

} // namespace varno
