// FileIniStore over a file of any content: after random writes every entry written reads back
// in its safe form, every entry not written reads as before, and each write changes at most
// its own line (or adds its entry, and its section when missing).
#include "FuzzCheck.h"

#include "platform/files/FileIniStore.h"
#include "platform/files/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace varno;

namespace {

struct Line {
    QByteArray text;
    QByteArray end;
};

std::vector<Line> Lines(const QByteArray& data)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] != '\n' && data[i] != '\r')
            continue;
        const qsizetype endSize = data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n' ? 2 : 1;
        lines.push_back({data.mid(start, i - start), data.mid(i, endSize)});
        i += endSize - 1;
        start = i + 1;
    }
    if (start < data.size())
        lines.push_back({data.mid(start), {}});
    return lines;
}

// Names as the program uses them: letters, digits and inner blanks, some differing in case
// only and some in the Latin-1 range, so that they meet the names of the random file.
QString Name(FuzzedDataProvider& input)
{
    static const char16_t kAlphabet[] = u"aAbB1 \u00e9\u00c9";
    QString name;
    const int size = input.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < size; ++i)
        name += QChar(kAlphabet[input.ConsumeIntegralInRange<int>(0, 7)]);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("a") : name;
}

// What a read gives back for a written value: line breaks as blanks, no NUL, no leading
// blanks (a leading tab stays).
QString SafeForm(const QString& value)
{
    QString safe;
    for (const QChar c : value) {
        if (c == u'\0')
            continue;
        safe += c == u'\r' || c == u'\n' ? QChar(u' ') : c;
    }
    qsizetype begin = 0;
    while (begin < safe.size() && safe[begin] == u' ')
        ++begin;
    return safe.mid(begin);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), "cannot read back %s", qPrintable(path));
    return file.readAll();
}

QByteArray Shown(const QByteArray& bytes)
{
    return Shown(QString::fromLatin1(bytes));
}

// A write left every line as it was but its own: one line changed within its value, or one
// line (the entry) or two (its section and the entry) added in one place. A last line without
// a line end may gain one.
void CheckOneChange(const QByteArray& before, const QByteArray& after)
{
    // A UTF-8 byte-order mark opens the file, not its first line: it must stay in front.
    const QByteArray mark = QByteArrayLiteral("\xEF\xBB\xBF");
    FUZZ_CHECK(before.startsWith(mark) == after.startsWith(mark), "the byte-order mark moved");
    const qsizetype skip = before.startsWith(mark) ? mark.size() : 0;
    const std::vector<Line> b = Lines(before.mid(skip));
    const std::vector<Line> a = Lines(after.mid(skip));
    const auto same = [&](std::size_t ib, std::size_t ia) {
        return b[ib].text == a[ia].text
               && (b[ib].end == a[ia].end || (ib + 1 == b.size() && b[ib].end.isEmpty()));
    };
    std::size_t prefix = 0;
    while (prefix < b.size() && prefix < a.size() && same(prefix, prefix))
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < b.size() - prefix && suffix < a.size() - prefix
           && same(b.size() - 1 - suffix, a.size() - 1 - suffix))
        ++suffix;
    const std::size_t removed = b.size() - prefix - suffix;
    const std::size_t added = a.size() - prefix - suffix;
    if (removed == 0) {
        FUZZ_CHECK(added <= 2, "a write added %zu lines:\n%s\n-----\n%s", added,
                   Shown(before).constData(), Shown(after).constData());
        return;
    }
    FUZZ_CHECK(removed == 1 && added == 1, "a write changed %zu lines into %zu:\n%s\n-----\n%s",
               removed, added, Shown(before).constData(), Shown(after).constData());
    const Line& old = b[prefix];
    const Line& changed = a[prefix];
    const QByteArray name = old.text.left(old.text.indexOf('=') + 1);
    FUZZ_CHECK(!name.isEmpty() && changed.text.startsWith(name) && changed.end == old.end,
               "a write changed the line '%s' into '%s':\n%s\n-----\n%s", Shown(old.text).constData(),
               Shown(changed.text).constData(), Shown(before).constData(), Shown(after).constData());
}

const QString& FilePath()
{
    static const auto folder = [] {
        const QString shm = QStringLiteral("/dev/shm");
        return std::make_unique<QTemporaryDir>(
            (QDir(shm).exists() ? shm : QDir::tempPath()) + QStringLiteral("/varno-fuzz-XXXXXX"));
    }();
    static const QString path = folder->filePath(QStringLiteral("varno.ini"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray original = QByteArray::fromStdString(input.ConsumeRandomLengthString(16384));
    struct Write {
        QString section, entry, value;
    };
    std::vector<Write> writes(input.ConsumeIntegralInRange(1, 6));
    for (Write& write : writes) {
        write.section = Name(input);
        write.entry = Name(input);
        write.value = QString::fromStdString(input.ConsumeRandomLengthString(48));
    }
    // Callers spell a section one way. Written with two spellings, the one that ends up in a
    // new header depends on which write first adds a line (a write of an empty value adds
    // none), which the grouped writes below cannot follow.
    for (Write& write : writes) {
        for (const Write& first : writes) {
            if (first.section.compare(write.section, Qt::CaseInsensitive) == 0) {
                write.section = first.section;
                break;
            }
        }
    }

    const QString& path = FilePath();
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write %s",
                   qPrintable(path));
        file.write(original);
    }

    // Every pair of the names in play, as the file held it before any write.
    QMap<QString, QString> values;
    const auto key = [](const QString& section, const QString& entry) {
        return section.toCaseFolded() + u'\n' + entry.toCaseFolded();
    };
    FileIniStore store;
    const auto readAllPairs = [&] {
        for (const Write& s : writes) {
            for (const Write& e : writes)
                values.insert(key(s.section, e.entry), store.ReadEntry(path, s.section, e.entry));
        }
    };
    readAllPairs();

    // A damaged UTF-16 file is never written: it would not convert back to its own bytes.
    const DecodedText text = DecodeText(original);
    if (text.damaged) {
        for (const Write& write : writes) {
            FUZZ_CHECK(!store.WriteEntry(path, write.section, write.entry, write.value),
                       "a damaged UTF-16 file was written");
            FUZZ_CHECK(FileBytes(path) == original, "a refused write changed the file");
        }
        return 0;
    }
    bool allStored = true;
    for (const Write& write : writes) {
        const QByteArray before = FileBytes(path);
        const DecodedText was = DecodeText(before);
        const TextEncoding encoding = was.encoding;
        // A Windows-1252 file cannot hold every character: such a write is refused whole.
        if (!encoding.Encode(SafeIniValue(write.value)) || !encoding.Encode(write.entry)
            || !encoding.Encode(write.section)) {
            FUZZ_CHECK(!store.WriteEntry(path, write.section, write.entry, write.value),
                       "a value the encoding cannot hold was written");
            FUZZ_CHECK(FileBytes(path) == before, "a refused write changed the file");
            allStored = false;
            continue;
        }
        FUZZ_CHECK(store.WriteEntry(path, write.section, write.entry, write.value),
                   "WriteEntry failed");
        const DecodedText is = DecodeText(FileBytes(path));
        // Lines are compared in the store's working form, where a UTF-16 file's lines are
        // UTF-8; the byte-order mark opens the file, not its first line, and must stay in front.
        FUZZ_CHECK(was.mark == is.mark, "the byte-order mark changed");
        CheckOneChange(was.body, is.body);
        const TextEncoding now = is.encoding;
        if (now.kind() != encoding.kind()) {
            // Only a write that replaced the last bytes that are not UTF-8 turns a Windows-1252
            // file into UTF-8; the other values then read as UTF-8.
            FUZZ_CHECK(encoding.kind() == TextEncoding::Kind::Windows1252 && now.kind() == TextEncoding::Kind::Utf8,
                       "a write changed the encoding from %s to %s", qPrintable(encoding.Name()),
                       qPrintable(now.Name()));
            readAllPairs();
        }
        values.insert(key(write.section, write.entry), SafeForm(write.value));

        for (const Write& s : writes) {
            for (const Write& e : writes) {
                const QString read = store.ReadEntry(path, s.section, e.entry);
                const QString& expected = values[key(s.section, e.entry)];
                FUZZ_CHECK(read == expected, "[%s] %s reads '%s', expected '%s'; file:\n%s",
                           Shown(s.section).constData(), Shown(e.entry).constData(),
                           Shown(read).constData(), Shown(expected).constData(),
                           Shown(FileBytes(path)).constData());
            }
        }
    }
    if (!allStored)
        return 0;

    // The same writes made one section at a time, each section's in one write, give the
    // same file as the writes one by one.
    const QByteArray oneByOne = FileBytes(path);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write %s",
                   qPrintable(path));
        file.write(original);
    }
    std::vector<std::pair<QString, IniStore::Entries>> bySection;
    for (const Write& write : writes) {
        auto it = std::find_if(bySection.begin(), bySection.end(), [&](const auto& group) {
            return group.first.compare(write.section, Qt::CaseInsensitive) == 0;
        });
        if (it == bySection.end())
            it = bySection.insert(bySection.end(), {write.section, {}});
        it->second.emplace_back(write.entry, write.value);
    }
    // A section the file lacks gets its header at the first write that adds a line, and a
    // write of an empty value adds none: the grouped writes follow that order.
    const auto firstLine = [&](const QString& section) {
        for (std::size_t i = 0; i < writes.size(); ++i) {
            if (writes[i].section == section && !SafeIniValue(writes[i].value).isEmpty())
                return i;
        }
        return writes.size();
    };
    std::stable_sort(bySection.begin(), bySection.end(), [&](const auto& a, const auto& b) {
        return firstLine(a.first) < firstLine(b.first);
    });
    for (const auto& [section, entries] : bySection)
        FUZZ_CHECK(store.WriteEntries(path, section, entries), "WriteEntries failed");
    FUZZ_CHECK(FileBytes(path) == oneByOne, "writes by section gave another file:\n%s\n-----\n%s",
               Shown(oneByOne).constData(), Shown(FileBytes(path)).constData());
    return 0;
}
