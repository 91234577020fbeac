#include "platform/files/FileIniStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <vector>

namespace varno {

namespace {

// One line of the file: its bytes without the line end, and the line end as it stood.
struct Line {
    QByteArray text;
    QByteArray end;
};

std::vector<Line> SplitLines(const QByteArray& data)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    const qsizetype size = data.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data.at(i);
        if (c != '\n' && c != '\r')
            continue;
        Line line{data.mid(start, i - start), {}};
        if (c == '\r' && i + 1 < size && data.at(i + 1) == '\n') {
            line.end = QByteArrayLiteral("\r\n");
            ++i;
        } else {
            line.end = QByteArray(1, c);
        }
        lines.push_back(std::move(line));
        start = i + 1;
    }
    if (start < size)
        lines.push_back({data.mid(start), {}});
    return lines;
}

QString Decode(const QByteArray& bytes)
{
    // A byte-order mark inside a value is part of it; only the one that opens the file is not.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray Trimmed(const QByteArray& bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && IsBlank(bytes.at(begin)))
        ++begin;
    while (end > begin && IsBlank(bytes.at(end - 1)))
        --end;
    return bytes.mid(begin, end - begin);
}

// The bytes of the section name of a header line "[name]", if the line is one.
std::optional<QByteArray> SectionBytesOf(const Line& line)
{
    const QByteArray text = Trimmed(line.text);
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return Trimmed(text.mid(1, close - 1));
}

// A name as the index looks it up: case-folded, in UTF-8. Names are nearly always ASCII,
// which is folded without decoding.
QByteArray FoldedName(const QByteArray& bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes.toLower();
    return Decode(bytes).toCaseFolded().toUtf8();
}

QByteArray FoldedName(const QString& name)
{
    return name.toCaseFolded().toUtf8();
}

// A section name holds no line break, so a line feed cannot join two other names alike.
QByteArray IndexKey(const QByteArray& foldedSection, const QByteArray& foldedEntry)
{
    return foldedSection + '\n' + foldedEntry;
}

// Where "=" stands in an entry line, or -1 for a line that is no entry.
qsizetype EqualsOf(const Line& line)
{
    const QByteArray text = Trimmed(line.text);
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#'))
        return -1;
    return line.text.indexOf('=');
}

QString ValueOf(const Line& line, qsizetype equals)
{
    // Only blanks: a value written with a leading tab must read back with it.
    qsizetype begin = equals + 1;
    while (begin < line.text.size() && line.text.at(begin) == ' ')
        ++begin;
    return Decode(line.text.mid(begin));
}

// Calls visit(line index, folded section name, position of "=") for every header line (with
// -1) and every entry line inside a section; lines before the first header belong to none.
template <typename Visit> void WalkSections(const std::vector<Line>& lines, Visit visit)
{
    std::optional<QByteArray> section;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionBytesOf(lines[i])) {
            section = FoldedName(*name);
            visit(i, *section, qsizetype(-1));
            continue;
        }
        const qsizetype equals = section ? EqualsOf(lines[i]) : -1;
        if (equals >= 0)
            visit(i, *section, equals);
    }
}

// A UTF-8 byte-order mark, as Windows editors write it, belongs to no line.
const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

bool IsUtf16(const QByteArray& data)
{
    return data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF");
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

std::optional<QByteArray> ReadFile(const QString& path)
{
    // Only a regular file is read: opening a FIFO blocks, and a device may never end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

QString SafeIniValue(const QString& value)
{
    QString safe = value;
    safe.replace(u'\r', u' ').replace(u'\n', u' ');
    safe.remove(QChar(u'\0'));
    return safe;
}

QString FileIniStore::ReadEntry(const QString& path, const QString& section, const QString& entry)
{
    const auto data = ReadFile(path);
    if (!data || IsUtf16(*data))
        return {};
    // The file is read at every call, so that an edit made meanwhile is seen; only its lines
    // are looked up again when its text has changed. A list of n items read item by item
    // would otherwise take n² line decodings.
    if (!index_ || index_->path != path || index_->bytes != *data) {
        index_.reset();
        Index index{path, *data, {}};
        const std::vector<Line> lines
            = SplitLines(data->startsWith(kUtf8Mark) ? data->mid(kUtf8Mark.size()) : *data);
        WalkSections(lines, [&](std::size_t i, const QByteArray& foldedSection, qsizetype equals) {
            if (equals < 0)
                return;
            // The first matching entry wins, also across repeated sections of one name.
            const QByteArray key = IndexKey(foldedSection, FoldedName(Trimmed(lines[i].text.left(equals))));
            if (!index.values.contains(key))
                index.values.insert(key, ValueOf(lines[i], equals));
        });
        index_ = std::move(index);
    }
    return index_->values.value(IndexKey(FoldedName(section), FoldedName(entry)));
}

namespace {

// The file as the line editor holds it while it changes entries.
struct Document {
    QByteArray mark;
    std::vector<Line> lines;
    QByteArray lineEnd;
};

std::optional<Document> LoadForWriting(const QString& path)
{
    if (QFileInfo(path).isDir())
        return std::nullopt;
    const std::optional<QByteArray> read = ReadFile(path);
    // A file that is there but cannot be read must not be replaced by a few entries.
    if (!read && QFileInfo::exists(path))
        return std::nullopt;
    const QByteArray data = read.value_or(QByteArray());
    // Our line editor works on single-byte and UTF-8 text; a UTF-16 file is left alone
    // rather than spoilt with lines in another encoding.
    if (IsUtf16(data))
        return std::nullopt;
    Document document;
    document.mark = data.startsWith(kUtf8Mark) ? kUtf8Mark : QByteArray();
    document.lines = SplitLines(data.mid(document.mark.size()));
    // A new section's lines end like the file's first line, so a file edited on Windows keeps CRLF.
    document.lineEnd = !document.lines.empty() && !document.lines.front().end.isEmpty()
                           ? document.lines.front().end
                           : QByteArrayLiteral("\n");
    return document;
}

// Sets the entries in order, each as if written on its own: an entry that is there is changed
// where it stands (the first of its name), and the new ones follow the last entry of the
// section's first occurrence, in their order. One pass over the lines for the whole batch.
void SetEntries(Document& document, const QString& section, const IniStore::Entries& entries)
{
    std::vector<Line>& lines = document.lines;
    const QByteArray foldedSection = FoldedName(section);

    QHash<QByteArray, std::size_t> existing; // folded name -> its first line
    std::optional<std::size_t> lastOfSection; // last entry or header line of the first section
    bool inFirstSection = false;
    WalkSections(lines, [&](std::size_t i, const QByteArray& name, qsizetype equals) {
        if (equals < 0)
            inFirstSection = name == foldedSection && !lastOfSection;
        if (name != foldedSection)
            return;
        if (inFirstSection)
            lastOfSection = i;
        if (equals < 0)
            return;
        const QByteArray key = FoldedName(Trimmed(lines[i].text.left(equals)));
        if (!existing.contains(key))
            existing.insert(key, i);
    });

    std::vector<Line> added;
    QHash<QByteArray, std::size_t> addedAt; // folded name -> its place in `added`
    for (const auto& [entry, value] : entries) {
        const QByteArray safeValue = SafeIniValue(value).toUtf8();
        const QByteArray key = FoldedName(entry);
        if (const auto line = existing.constFind(key); line != existing.cend()) {
            Line& changed = lines[*line];
            changed.text = changed.text.left(EqualsOf(changed) + 1) + safeValue;
        } else if (const auto place = addedAt.constFind(key); place != addedAt.cend()) {
            Line& again = added[*place]; // keeps the name as first given
            again.text = again.text.left(again.text.indexOf('=') + 1) + safeValue;
        } else {
            addedAt.insert(key, added.size());
            added.push_back({entry.toUtf8() + '=' + safeValue, {}});
        }
    }
    if (added.empty())
        return;

    const QByteArray& lineEnd = document.lineEnd;
    std::size_t at = lines.size();
    if (lastOfSection) {
        at = *lastOfSection + 1;
    } else {
        if (!lines.empty() && lines.back().end.isEmpty())
            lines.back().end = lineEnd;
        lines.push_back({'[' + section.toUtf8() + ']', lineEnd});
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
}

bool Save(const QString& path, const Document& document)
{
    qsizetype size = document.mark.size();
    for (const Line& line : document.lines)
        size += line.text.size() + line.end.size();
    QByteArray out = document.mark;
    out.reserve(size);
    for (const Line& line : document.lines)
        out += line.text + line.end;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit(); // flushes to disk, then renames over the old file
}

} // namespace

bool FileIniStore::WriteEntry(const QString& path, const QString& section, const QString& entry,
                              const QString& value)
{
    return WriteEntries(path, section, {{entry, value}});
}

bool FileIniStore::WriteEntries(const QString& path, const QString& section, const Entries& entries)
{
    if (!IsStorableSection(section))
        return false;
    for (const auto& [entry, value] : entries) {
        if (!IsStorableEntry(entry))
            return false;
    }
    std::optional<Document> document = LoadForWriting(path);
    if (!document)
        return false;
    SetEntries(*document, section, entries);
    return Save(path, *document);
}

} // namespace varno
