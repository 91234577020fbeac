#include "platform/files/FileIniStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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

// The section name of a header line "[name]", if the line is one.
std::optional<QString> SectionOf(const Line& line)
{
    const QByteArray text = Trimmed(line.text);
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return Decode(Trimmed(text.mid(1, close - 1)));
}

// Where "=" stands in an entry line, or -1 for a line that is no entry.
qsizetype EqualsOf(const Line& line)
{
    const QByteArray text = Trimmed(line.text);
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#'))
        return -1;
    return line.text.indexOf('=');
}

bool NameMatches(const Line& line, qsizetype equals, const QString& name)
{
    return Decode(Trimmed(line.text.left(equals))).compare(name, Qt::CaseInsensitive) == 0;
}

QString ValueOf(const Line& line, qsizetype equals)
{
    qsizetype begin = equals + 1;
    while (begin < line.text.size() && IsBlank(line.text.at(begin)))
        ++begin;
    return Decode(line.text.mid(begin));
}

struct Found {
    std::optional<std::size_t> entryLine;     // the line holding the entry
    std::optional<std::size_t> lastOfSection; // the last entry or header line of the first section
};

Found Find(const std::vector<Line>& lines, const QString& section, const QString& entry)
{
    Found found;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionOf(lines[i])) {
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            inFirstSection = inSection && !found.lastOfSection;
            if (inFirstSection)
                found.lastOfSection = i;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = EqualsOf(lines[i]);
        if (equals < 0)
            continue;
        if (inFirstSection)
            found.lastOfSection = i;
        if (NameMatches(lines[i], equals, entry)) {
            found.entryLine = i;
            return found;
        }
    }
    return found;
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
    const std::vector<Line> lines
        = SplitLines(data->startsWith(kUtf8Mark) ? data->mid(kUtf8Mark.size()) : *data);
    const Found found = Find(lines, section, entry);
    if (!found.entryLine)
        return {};
    const Line& line = lines[*found.entryLine];
    return ValueOf(line, EqualsOf(line));
}

bool FileIniStore::WriteEntry(const QString& path, const QString& section, const QString& entry,
                              const QString& value)
{
    if (QFileInfo(path).isDir() || !IsStorableSection(section) || !IsStorableEntry(entry))
        return false;
    const std::optional<QByteArray> read = ReadFile(path);
    // A file that is there but cannot be read must not be replaced by one entry.
    if (!read && QFileInfo::exists(path))
        return false;
    const QByteArray data = read.value_or(QByteArray());
    // Our line editor works on single-byte and UTF-8 text; a UTF-16 file is left alone
    // rather than spoilt with lines in another encoding.
    if (IsUtf16(data))
        return false;
    const QByteArray mark = data.startsWith(kUtf8Mark) ? kUtf8Mark : QByteArray();
    std::vector<Line> lines = SplitLines(data.mid(mark.size()));
    // A new section's lines end like the file's first line, so a file edited on Windows keeps CRLF.
    const QByteArray lineEnd = !lines.empty() && !lines.front().end.isEmpty()
                                   ? lines.front().end
                                   : QByteArrayLiteral("\n");
    const QByteArray safeValue = SafeIniValue(value).toUtf8();

    const Found found = Find(lines, section, entry);
    if (found.entryLine) {
        Line& line = lines[*found.entryLine];
        const qsizetype equals = EqualsOf(line);
        line.text = line.text.left(equals + 1) + safeValue;
    } else {
        Line added{entry.toUtf8() + '=' + safeValue, lineEnd};
        std::size_t at = lines.size();
        if (found.lastOfSection) {
            at = *found.lastOfSection + 1;
        } else {
            if (!lines.empty() && lines.back().end.isEmpty())
                lines.back().end = lineEnd;
            lines.push_back({'[' + section.toUtf8() + ']', lineEnd});
            at = lines.size();
        }
        if (at > 0 && lines[at - 1].end.isEmpty())
            lines[at - 1].end = lineEnd;
        // The entry ends like the line before it: a lone CR of the first line's style could
        // meet the LF of an empty line after it and merge the two into one CRLF.
        added.end = lines[at - 1].end;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
    }

    QByteArray out = mark;
    out.reserve(data.size() + safeValue.size() + 64);
    for (const Line& line : lines)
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

} // namespace varno
