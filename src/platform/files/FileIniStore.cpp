#include "platform/files/FileIniStore.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace varno {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView Trimmed(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && IsBlank(bytes.at(begin)))
        ++begin;
    while (end > begin && IsBlank(bytes.at(end - 1)))
        --end;
    return bytes.sliced(begin, end - begin);
}

// Calls visit(line, line end) for every line of `text`; a line ends at CR, LF or CRLF.
template <typename Visit> void ForEachLine(QByteArrayView text, Visit visit)
{
    const char* const begin = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype i = start;
        while (i < size && begin[i] != '\n' && begin[i] != '\r')
            ++i;
        if (i == size) {
            visit(text.sliced(start), QByteArrayView());
            return;
        }
        const qsizetype endSize = begin[i] == '\r' && i + 1 < size && begin[i + 1] == '\n' ? 2 : 1;
        visit(text.sliced(start, i - start), text.sliced(i, endSize));
        start = i + endSize;
    }
}

// The bytes of the section name of a header line "[name]", if the line is one.
std::optional<QByteArrayView> SectionBytesOf(QByteArrayView line)
{
    const QByteArrayView text = Trimmed(line);
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return Trimmed(text.sliced(1, close - 1));
}

// Where "=" stands in an entry line, or -1 for a line that is no entry.
qsizetype EqualsOf(QByteArrayView line)
{
    const QByteArrayView text = Trimmed(line);
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#'))
        return -1;
    return line.indexOf('=');
}

QByteArrayView ValueBytesOf(QByteArrayView line, qsizetype equals)
{
    // Only blanks: a value written with a leading tab must read back with it.
    qsizetype begin = equals + 1;
    while (begin < line.size() && line.at(begin) == ' ')
        ++begin;
    return line.sliced(begin);
}

// A name as the lookups compare it: case-folded, in UTF-8. Names are nearly always ASCII,
// which is folded without decoding.
QByteArray FoldedName(const TextEncoding& encoding, QByteArrayView bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes.toByteArray().toLower();
    return encoding.Decode(bytes).toCaseFolded().toUtf8();
}

QByteArray FoldedName(const QString& name)
{
    return name.toCaseFolded().toUtf8();
}

// Calls visit(line index, folded section name, position of "=") for every header line (with
// -1) and every entry line inside a section; lines before the first header belong to none.
template <typename Lines, typename Visit>
void WalkSections(const TextEncoding& encoding, const Lines& lines, Visit visit)
{
    std::optional<QByteArray> section;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QByteArrayView text = lines[i].text;
        if (const auto name = SectionBytesOf(text)) {
            section = FoldedName(encoding, *name);
            visit(i, *section, qsizetype(-1));
            continue;
        }
        const qsizetype equals = section ? EqualsOf(text) : -1;
        if (equals >= 0)
            visit(i, *section, equals);
    }
}

bool HasLineBreakOrNul(const QString& name)
{
    return name.contains(u'\r') || name.contains(u'\n') || name.contains(QChar(u'\0'));
}

bool HasOuterBlanks(const QString& name)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    return name.isEmpty() || blank(name.front()) || blank(name.back());
}

// A name that, once written, would read back as another name (or as a header or comment)
// would make every write add one more line, so such names are refused.
bool IsStorableSection(const QString& name)
{
    return !HasOuterBlanks(name) && !HasLineBreakOrNul(name) && !name.contains(u']');
}

bool IsStorableEntry(const QString& name)
{
    return !HasOuterBlanks(name) && !HasLineBreakOrNul(name) && !name.contains(u'=')
           && !name.startsWith(u';') && !name.startsWith(u'#') && !name.startsWith(u'[');
}

QString ErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The file's bytes, nothing when there is no file, or why it cannot be read.
struct FileRead {
    std::optional<QByteArray> bytes;
    WriteOutcome problem;
};

FileRead ReadFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Only a regular file is read: opening a FIFO blocks, and a device may never end.
    if (!info.isFile())
        return {std::nullopt, {WriteOutcome::Failure::Unreadable, QStringLiteral("It is not a regular file.")}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = errno;
        return {std::nullopt, {WriteOutcome::Failure::Unreadable, code != 0 ? ErrorText(code) : file.errorString()}};
    }
    return {file.readAll(), {}};
}

} // namespace

QString SafeIniValue(const QString& value)
{
    QString safe = value;
    safe.replace(u'\r', u' ').replace(u'\n', u' ');
    safe.remove(QChar(u'\0'));
    return safe;
}

QString ReadBackIniValue(const QString& value)
{
    const QString safe = SafeIniValue(value);
    qsizetype blanks = 0;
    while (blanks < safe.size() && safe.at(blanks) == u' ')
        ++blanks;
    return safe.mid(blanks);
}

QStringList FileIniStore::ReadEntries(const QString& path, const QString& section, const QStringList& entries)
{
    QStringList values(entries.size());
    const FileRead read = ReadFile(path);
    if (!read.bytes)
        return values;
    const DecodedText text = DecodeText(*read.bytes);

    // One pass over the file for the whole list: a list of n items read item by item would
    // otherwise take n readings of the file.
    QHash<QByteArray, qsizetype> wanted; // folded name -> its first place in `entries`
    wanted.reserve(entries.size());
    std::vector<QByteArray> keys;
    keys.reserve(static_cast<std::size_t>(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        keys.push_back(FoldedName(entries[i]));
        if (!wanted.contains(keys.back()))
            wanted.insert(keys.back(), i);
    }
    std::vector<bool> found(static_cast<std::size_t>(entries.size()), false);
    const QByteArray foldedSection = FoldedName(section);

    bool inSection = false;
    ForEachLine(text.body, [&](QByteArrayView line, QByteArrayView) {
        if (const auto name = SectionBytesOf(line)) {
            inSection = FoldedName(text.encoding, *name) == foldedSection;
            return;
        }
        if (!inSection)
            return;
        const qsizetype equals = EqualsOf(line);
        if (equals < 0)
            return;
        const auto place = wanted.constFind(FoldedName(text.encoding, Trimmed(line.first(equals))));
        // The first matching entry wins, also across repeated sections of one name.
        if (place == wanted.cend() || found[static_cast<std::size_t>(*place)])
            return;
        found[static_cast<std::size_t>(*place)] = true;
        values[*place] = text.encoding.Decode(ValueBytesOf(line, equals));
    });
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype first = wanted.value(keys[static_cast<std::size_t>(i)]);
        if (first != i)
            values[i] = values[first];
    }
    return values;
}

IniStore::Entries FileIniStore::ReadSection(const QString& path, const QString& section)
{
    Entries entries;
    const FileRead read = ReadFile(path);
    if (!read.bytes)
        return entries;
    const DecodedText text = DecodeText(*read.bytes);
    const QByteArray foldedSection = FoldedName(section);
    QSet<QByteArray> seen; // folded names: the first entry of a name wins
    bool inSection = false;
    ForEachLine(text.body, [&](QByteArrayView line, QByteArrayView) {
        if (const auto name = SectionBytesOf(line)) {
            inSection = FoldedName(text.encoding, *name) == foldedSection;
            return;
        }
        const qsizetype equals = inSection ? EqualsOf(line) : -1;
        if (equals < 0)
            return;
        const QByteArrayView name = Trimmed(line.first(equals));
        const QByteArray key = FoldedName(text.encoding, name);
        if (seen.contains(key))
            return;
        seen.insert(key);
        entries.emplace_back(text.encoding.Decode(name), text.encoding.Decode(ValueBytesOf(line, equals)));
    });
    return entries;
}

namespace {

// One line of the file in the store's working form (see DecodedText): its text without the
// line end, and the line end as it stood.
struct Line {
    QByteArray text;
    QByteArray end;
};

// The file as the line editor holds it while it changes entries.
struct Document {
    TextEncoding encoding;
    QByteArray mark;
    std::vector<Line> lines;
    QByteArray lineEnd;
};

struct Loaded {
    std::optional<Document> document;
    WriteOutcome problem;
};

Loaded LoadForWriting(const QString& path)
{
    FileRead read = ReadFile(path);
    // A file that is there but cannot be read must not be replaced by a few entries.
    if (!read.problem.Saved())
        return {std::nullopt, read.problem};
    const DecodedText text = DecodeText(read.bytes.value_or(QByteArray()));
    if (text.damaged)
        return {std::nullopt, {WriteOutcome::Failure::NotStorable, text.damage}};
    Document document{text.encoding, text.mark, {}, {}};
    ForEachLine(text.body, [&](QByteArrayView line, QByteArrayView end) {
        document.lines.push_back({line.toByteArray(), end.toByteArray()});
    });
    // A new section's lines end like the file's first line, so a file edited on Windows keeps CRLF.
    document.lineEnd = !document.lines.empty() && !document.lines.front().end.isEmpty()
                           ? document.lines.front().end
                           : QByteArrayLiteral("\n");
    return {std::move(document), {}};
}

WriteOutcome CannotEncode(const TextEncoding& encoding, const QString& text)
{
    return {WriteOutcome::Failure::NotStorable,
            QStringLiteral("The text \"%1\" holds characters that this file's encoding (%2) cannot hold.")
                .arg(text, encoding.Name())};
}

// Whether the file already says `value` for an entry that reads as `stored`: then its line
// stays byte for byte (a NUL, the blanks after "=" and the spelling of a count all kept).
bool SaysAlready(const QString& stored, const QString& value)
{
    return stored == value || stored == ReadBackIniValue(value);
}

// Sets the entries in order, each as if written on its own: an entry that is there is changed
// where it stands (the first of its name), unless it already reads as the value, and the new
// ones follow the last entry of the section's first occurrence, in their order. A missing entry
// already reads as empty, so an empty value adds no line: a list whose count is larger than
// its entries costs what its entries cost. One pass over the lines for the whole batch; sets
// `changed` when a line changes.
WriteOutcome SetEntries(Document& document, const QString& section, const IniStore::Entries& entries, bool& changed)
{
    std::vector<Line>& lines = document.lines;
    const TextEncoding& encoding = document.encoding;
    const QByteArray foldedSection = FoldedName(section);

    QHash<QByteArray, std::size_t> existing; // folded name -> its first line
    std::optional<std::size_t> lastOfSection; // last entry or header line of the first section
    bool inFirstSection = false;
    WalkSections(encoding, lines, [&](std::size_t i, const QByteArray& name, qsizetype equals) {
        if (equals < 0)
            inFirstSection = name == foldedSection && !lastOfSection;
        if (name != foldedSection)
            return;
        if (inFirstSection)
            lastOfSection = i;
        if (equals < 0)
            return;
        const QByteArray key = FoldedName(encoding, Trimmed(QByteArrayView(lines[i].text).first(equals)));
        if (!existing.contains(key))
            existing.insert(key, i);
    });

    std::vector<Line> added;
    QHash<QByteArray, std::size_t> addedAt; // folded name -> its place in `added`
    QStringList addedValues;                  // the value of each added line
    for (const auto& [entry, value] : entries) {
        const QString safe = SafeIniValue(value);
        const std::optional<QByteArray> safeValue = encoding.Encode(safe);
        if (!safeValue)
            return CannotEncode(encoding, safe);
        const QByteArray key = FoldedName(entry);
        if (const auto line = existing.constFind(key); line != existing.cend()) {
            Line& there = lines[*line];
            const qsizetype equals = EqualsOf(there.text);
            if (SaysAlready(encoding.Decode(ValueBytesOf(there.text, equals)), value))
                continue;
            there.text = there.text.left(equals + 1) + *safeValue;
            changed = true;
        } else if (const auto place = addedAt.constFind(key); place != addedAt.cend()) {
            // As if the earlier value were in the file already: the same rule as above.
            if (SaysAlready(ReadBackIniValue(addedValues[*place]), value))
                continue;
            Line& again = added[*place]; // keeps the name as first given
            again.text = again.text.left(again.text.indexOf('=') + 1) + *safeValue;
            addedValues[*place] = value;
        } else if (!safe.isEmpty()) {
            const std::optional<QByteArray> name = encoding.Encode(entry);
            if (!name)
                return CannotEncode(encoding, entry);
            addedAt.insert(key, added.size());
            added.push_back({*name + '=' + *safeValue, {}});
            addedValues.push_back(value);
        }
    }
    if (added.empty())
        return {};
    changed = true;

    const QByteArray& lineEnd = document.lineEnd;
    std::size_t at = lines.size();
    if (lastOfSection) {
        at = *lastOfSection + 1;
    } else {
        const std::optional<QByteArray> name = encoding.Encode(section);
        if (!name)
            return CannotEncode(encoding, section);
        if (!lines.empty() && lines.back().end.isEmpty())
            lines.back().end = lineEnd;
        lines.push_back({'[' + *name + ']', lineEnd});
        at = lines.size();
    }
    if (lines[at - 1].end.isEmpty())
        lines[at - 1].end = lineEnd;
    // New entries end like the line before them: a lone CR of the first line's style could
    // meet the LF of an empty line after them and merge the two into one CRLF.
    for (Line& line : added)
        line.end = lines[at - 1].end;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    return {};
}

QByteArray Joined(const Document& document)
{
    qsizetype size = 0;
    for (const Line& line : document.lines)
        size += line.text.size() + line.end.size();
    QByteArray body;
    body.reserve(size);
    for (const Line& line : document.lines) {
        body += line.text;
        body += line.end;
    }
    return body;
}

} // namespace

WriteOutcome FileIniStore::WriteSections(const QString& path, const std::vector<SectionEntries>& sections)
{
    for (const auto& [section, entries] : sections) {
        if (!IsStorableSection(section))
            return {WriteOutcome::Failure::NotStorable, QStringLiteral("\"%1\" cannot be a section name.").arg(section)};
        for (const auto& [entry, value] : entries) {
            if (!IsStorableEntry(entry))
                return {WriteOutcome::Failure::NotStorable, QStringLiteral("\"%1\" cannot be an entry name.").arg(entry)};
        }
    }
    Loaded loaded = LoadForWriting(path);
    if (!loaded.document)
        return loaded.problem;
    Document& document = *loaded.document;
    bool changed = false;
    for (const auto& [section, entries] : sections) {
        if (const WriteOutcome set = SetEntries(document, section, entries, changed); !set)
            return set;
    }
    // The file already says all of it: nothing to replace, and nothing a read-only file refuses.
    if (!changed)
        return {};
    return ReplaceFile(path, document.mark + document.encoding.FromWorkingForm(Joined(document)));
}

} // namespace varno
