/*
 * Keeps the place of a tool run in memory and in a mapped 2048-byte image that is updated while
 * the keys go out. BeginRun writes the whole image, BeginUnit records where the next unit starts,
 * KeyLeft advances the count, and EndRun either completes the image and unmaps it or forgets the
 * place. After a restart, Place reads the file once and Decode turns it back into a StoppedPlace.
 * The calls must come in that order; while `map_` is null, BeginUnit and KeyLeft do nothing.
 */
#include "run/GoingOnMemory.h"

#include <QtEndian>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace varno {

namespace {

// The file: a fixed layout, so that each count and each place is a store in place. Numbers
// are little-endian; a text slot is its UTF-8 length (4 bytes) and its bytes.
constexpr char kMagic[8] = {'V', 'A', 'R', 'N', 'O', 'G', 'O', '1'};
constexpr qsizetype kDelivered = 8;  // the plan's keys that went out, advanced as each leaves
constexpr qsizetype kUnitStart = 16; // the count when the unit in flight began
constexpr qsizetype kCutAt = 24;     // ms since 1970 UTC of the last unit's start or the end
constexpr qsizetype kPlanKeys = 32;
constexpr qsizetype kHeaderSum = 40; // of the plan's keys, the tool and the fields
constexpr qsizetype kExtraPerKey = 48; // microseconds a key cost beyond the pace
// Each slot begins where the one before it ends: 64 + 256 = 320, 320 + 1024 = 1344, then 1600, and
// the last ends at 1856, inside the 2048 bytes. Four bytes of each go to the length, so the tool's
// text may take 252 bytes. Decode reads by these same offsets, so moving one makes existing files
// unreadable.
struct Slot {
    qsizetype offset;
    qsizetype size;
};
constexpr Slot kTool{64, 256};
constexpr Slot kFields{320, 1024};
constexpr Slot kPlace{1344, 256};
constexpr Slot kPlaceBefore{1600, 256};
constexpr qsizetype kSize = 2048;

qint64 Number(const char* bytes, qsizetype offset)
{
    return qFromLittleEndian<qint64>(bytes + offset);
}

void SetNumber(char* bytes, qsizetype offset, qint64 value)
{
    qToLittleEndian<qint64>(value, bytes + offset);
}

// A text that does not fit leaves the slot as it was. A shorter text leaves the tail of a longer
// one behind it, which the stored length keeps Text from reading.
bool SetText(char* bytes, Slot slot, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > slot.size - 4)
        return false;
    qToLittleEndian<quint32>(static_cast<quint32>(utf8.size()), bytes + slot.offset);
    std::memcpy(bytes + slot.offset + 4, utf8.constData(), static_cast<size_t>(utf8.size()));
    return true;
}

std::optional<QString> Text(const char* bytes, Slot slot)
{
    const auto length = static_cast<qsizetype>(qFromLittleEndian<quint32>(bytes + slot.offset));
    // The length comes from the file, so it is checked before any byte is read by it; a larger one
    // would run past the slot.
    if (length > slot.size - 4)
        return std::nullopt;
    const QByteArray utf8(bytes + slot.offset + 4, length);
    // Decoding replaces malformed bytes with a substitute character, so encoding the result again
    // gives different bytes.
    if (QString::fromUtf8(utf8).toUtf8() != utf8) // not UTF-8
        return std::nullopt;
    return QString::fromUtf8(utf8);
}

// Covers only what stays fixed during a run: 8 bytes of key count and the two whole slots, 1288
// bytes in all. The counts, times and places change with the map in use and are left out, so the
// sum need not be renewed for each key.
quint32 HeaderSum(const char* bytes)
{
    QByteArray header(bytes + kPlanKeys, 8);
    header.append(bytes + kTool.offset, kTool.size);
    header.append(bytes + kFields.offset, kFields.size);
    return qChecksum(QByteArrayView(header));
}

// The count is stepped in the map itself as one atomic operation. The offset is a multiple of
// eight, which keeps the number aligned in an aligned map.
std::atomic_ref<std::int64_t> Counter(char* map)
{
    return std::atomic_ref<std::int64_t>(*reinterpret_cast<std::int64_t*>(map + kDelivered));
}

} // namespace

// Returns an empty array when a text does not fit its slot, which BeginRun takes as "keep no
// file". An unknown cut time is stored as 0, and Decode leaves the time unset for it.
QByteArray GoingOnMemory::Encode(const StoppedPlace& place, qint64 unitStart, const QString& placeBefore)
{
    QByteArray bytes(kSize, '\0');
    char* data = bytes.data();
    std::memcpy(data, kMagic, sizeof kMagic);
    SetNumber(data, kDelivered, place.keysSent);
    SetNumber(data, kUnitStart, unitStart);
    SetNumber(data, kCutAt, place.cutAt.isValid() ? place.cutAt.toMSecsSinceEpoch() : 0);
    SetNumber(data, kPlanKeys, place.plan.keys);
    SetNumber(data, kExtraPerKey, place.extraPerKey.count());
    if (!SetText(data, kTool, place.tool) || !SetText(data, kFields, place.plan.fields) ||
        !SetText(data, kPlace, place.place) || !SetText(data, kPlaceBefore, placeBefore))
        return {};
    // Comes last because the sum is taken over the key count and slots written above.
    qToLittleEndian<quint32>(HeaderSum(data), data + kHeaderSum);
    return bytes;
}

std::optional<StoppedPlace> GoingOnMemory::Decode(const QByteArray& bytes)
{
    if (bytes.size() != kSize || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const char* data = bytes.constData();
    if (qFromLittleEndian<quint32>(data + kHeaderSum) != HeaderSum(data))
        return std::nullopt;
    const qint64 delivered = Number(data, kDelivered);
    const qint64 unitStart = Number(data, kUnitStart);
    const qint64 planKeys = Number(data, kPlanKeys);
    const auto tool = Text(data, kTool);
    const auto fields = Text(data, kFields);
    const auto place = Text(data, kPlace);
    const auto placeBefore = Text(data, kPlaceBefore);
    // The numbers must satisfy 0 <= unitStart <= delivered <= planKeys, with at least one key
    // planned. The upper bound on planKeys also lets both casts to int below keep their values.
    if (!tool || !fields || !place || !placeBefore || planKeys <= 0 || planKeys > INT32_MAX || delivered < 0 ||
        delivered > planKeys || unitStart < 0 || unitStart > delivered)
        return std::nullopt;
    StoppedPlace stopped;
    stopped.tool = *tool;
    stopped.plan.keys = static_cast<int>(planKeys);
    stopped.plan.fields = *fields;
    // The file knows no unit number; -1 makes PlanProgress skip by the count of keys alone.
    stopped.unit = -1;
    stopped.keysSent = static_cast<int>(delivered);
    // With a unit start of 40 and 43 keys delivered, three keys of the current unit left, so its
    // place holds. With 40 delivered none did, and the last key belongs to the place before.
    stopped.place = delivered > unitStart ? *place : *placeBefore;
    if (const qint64 cutAt = Number(data, kCutAt); cutAt > 0)
        stopped.cutAt = QDateTime::fromMSecsSinceEpoch(cutAt);
    // A second a key is no rate a sender reaches: not ours to believe.
    if (const qint64 extra = Number(data, kExtraPerKey); extra > 0 && extra < 1'000'000)
        stopped.extraPerKey = std::chrono::microseconds{extra};
    return stopped;
}

// The old pointer belonged to the old file, so it is dropped, and the next Place reads the new
// file. A place already in memory stays and takes precedence over it.
void GoingOnMemory::UseFile(std::unique_ptr<StateFile> file)
{
    file_ = std::move(file);
    map_ = nullptr;
    read_ = false;
}

const std::optional<StoppedPlace>& GoingOnMemory::Place()
{
    if (read_ || !file_ || place_)
        return place_;
    // Set before the read, so that a missing or broken file is neither tried again nor reported
    // twice.
    read_ = true;
    const std::optional<QByteArray> bytes = file_->Read(kSize);
    if (!bytes)
        return place_;
    place_ = Decode(*bytes);
    if (!place_) {
        std::fprintf(stderr, "varno: %s holds no place of a run that varno can go on from; it is ignored\n",
                     qPrintable(file_->Path()));
    } else if (place_->keysSent >= place_->plan.keys) {
        place_.reset(); // typed whole: nothing to go on with
    }
    return place_;
}

void GoingOnMemory::Forget()
{
    place_.reset();
    read_ = true;
    if (file_) {
        file_->Remove();
        map_ = nullptr;
    }
}

// `from` must not be the reference that Place returns: `place_` is emptied before `from` is read.
// The unit start equals the keys already sent, so a run cut before its first unit still reports
// the place it went on from.
void GoingOnMemory::BeginRun(const QString& tool, const PlanSummary& plan, const std::optional<StoppedPlace>& from,
                             std::chrono::microseconds extraPerKey, const QDateTime& now)
{
    place_.reset();
    read_ = true;
    if (!file_)
        return;
    StoppedPlace start;
    start.tool = tool;
    start.plan = plan;
    start.keysSent = from ? from->keysSent : 0;
    start.place = from ? from->place : QString();
    start.cutAt = now;
    start.extraPerKey = extraPerKey;
    unitPlace_ = placeBefore_ = start.place;
    const QByteArray bytes = Encode(start, start.keysSent, placeBefore_);
    // Fields too long for the file: the place is kept in memory alone.
    if (bytes.isEmpty()) {
        // Removed so that the place of an older run does not stay behind and pass for this one's.
        file_->Remove();
        map_ = nullptr;
        return;
    }
    map_ = file_->Map(kSize);
    if (map_)
        std::memcpy(map_, bytes.constData(), kSize);
}

void GoingOnMemory::BeginUnit(const QString& place, int alreadyDelivered, const QDateTime& now)
{
    if (!map_)
        return;
    const qint64 delivered = Counter(map_).load(std::memory_order_relaxed);
    // The place moves back only if its unit sent something. With a start of 40 and 43 delivered it
    // becomes the place before; with 40 delivered the older one stays, as the last key went there.
    if (delivered > Number(map_, kUnitStart))
        placeBefore_ = unitPlace_;
    unitPlace_ = place;
    SetText(map_, kPlaceBefore, placeBefore_);
    SetText(map_, kPlace, unitPlace_);
    // The count already includes the keys an earlier run sent of this unit. With 43 delivered, 3
    // of them in this unit, the start is 40, so Decode names this unit even if no further key
    // leaves.
    SetNumber(map_, kUnitStart, delivered - alreadyDelivered);
    SetNumber(map_, kCutAt, now.toMSecsSinceEpoch());
}

void GoingOnMemory::KeyLeft()
{
    // Relaxed order is enough, since no other data is published through the count.
    if (map_)
        Counter(map_).fetch_add(1, std::memory_order_relaxed);
}

void GoingOnMemory::EndRun(const std::optional<StoppedPlace>& stopped, const QDateTime& now)
{
    if (!stopped) {
        Forget();
        return;
    }
    place_ = stopped;
    place_->cutAt = now;
    read_ = true;
    if (map_) {
        // The count and the places are in the map already, so only the time and the rate are still
        // to be written, and that before Unmap ends the pointer's use. The file itself stays for
        // the next start.
        SetNumber(map_, kCutAt, now.toMSecsSinceEpoch());
        SetNumber(map_, kExtraPerKey, stopped->extraPerKey.count());
        file_->Unmap();
        map_ = nullptr;
    }
}

} // namespace varno
