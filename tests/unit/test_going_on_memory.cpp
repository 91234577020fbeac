#include "fakes/MemoryStateFile.h"
#include "run/GoingOnMemory.h"

#include <QRandomGenerator>
#include <QTest>

using namespace varno;
using namespace varno::test;

namespace {

const PlanSummary kFloor{QStringLiteral("Lay 6 copies"), 133, QStringLiteral("3 x 2, size 20")};
const QDateTime kCut(QDate(2027, 1, 3), QTime(21, 40));

/// A run of the floor over `file`: units of 22 keys at "row 1, copy N", `keys` keys in all.
void TypeFloor(GoingOnMemory& memory, int keys)
{
    memory.BeginRun(QStringLiteral("Floor Builder"), kFloor, std::nullopt, std::chrono::microseconds{1200}, kCut);
    for (int key = 0; key < keys; ++key) {
        if (key % 22 == 0)
            memory.BeginUnit(QStringLiteral("row 1, copy %1").arg(key / 22 + 1), 0, kCut);
        memory.KeyLeft();
    }
}

} // namespace

// The state file that keeps a stopped run's place: what a kill leaves in it at any key is the
// count of keys that went out and the place of the last; a file of another kind is ignored.
class TestGoingOnMemory final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The file as a kill leaves it, at each key of a unit: a program started again reads the
    // very count and place.
    void keptAtEveryKey_data()
    {
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("place");
        QTest::newRow("the first key") << 1 << "row 1, copy 1";
        QTest::newRow("in the middle of a unit") << 30 << "row 1, copy 2";
        QTest::newRow("a unit's last key") << 44 << "row 1, copy 2";
        QTest::newRow("a unit begun, no key of it out") << 44 << "row 1, copy 2";
    }
    void keptAtEveryKey()
    {
        QFETCH(int, keys);
        QFETCH(QString, place);
        auto file = std::make_unique<MemoryStateFile>();
        MemoryStateFile& bytes = *file;
        GoingOnMemory memory;
        memory.UseFile(std::move(file));
        TypeFloor(memory, keys);
        if (QByteArray(QTest::currentDataTag()).startsWith("a unit begun"))
            memory.BeginUnit(QStringLiteral("row 1, copy 3"), 0, kCut);

        GoingOnMemory restarted;
        auto copy = std::make_unique<MemoryStateFile>();
        copy->bytes = QByteArray(bytes.bytes->constData(), bytes.bytes->size()); // killed here
        restarted.UseFile(std::move(copy));
        const std::optional<StoppedPlace>& kept = restarted.Place();
        QVERIFY(kept);
        QCOMPARE(kept->tool, QStringLiteral("Floor Builder"));
        QCOMPARE(kept->plan.fields, kFloor.fields);
        QCOMPARE(kept->plan.keys, kFloor.keys);
        QCOMPARE(kept->keysSent, keys);
        QCOMPARE(kept->place, place);
        QCOMPARE(kept->cutAt, kCut);
        QCOMPARE(kept->extraPerKey, std::chrono::microseconds{1200}); // the rate of the run it was cut from
    }

    // A run that ends whole leaves no file; one stopped short leaves its place.
    void doneForgetsStoppedKeeps()
    {
        auto file = std::make_unique<MemoryStateFile>();
        MemoryStateFile& bytes = *file;
        GoingOnMemory memory;
        memory.UseFile(std::move(file));
        TypeFloor(memory, 50);
        memory.EndRun(StoppedPlace{QStringLiteral("Floor Builder"), kFloor, 2, 6, 50, QStringLiteral("row 1, copy 3"), {}, {}}, kCut);
        QVERIFY(bytes.bytes);
        QCOMPARE(memory.Place()->keysSent, 50);
        TypeFloor(memory, 133);
        memory.EndRun(std::nullopt, kCut);
        QVERIFY(!bytes.bytes);
        QVERIFY(!memory.Place());
    }

    // A file that is not ours or is broken is ignored, with one line on stderr: never a crash.
    void brokenFilesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = GoingOnMemory::Encode(
            {QStringLiteral("Floor Builder"), kFloor, -1, 0, 50, QStringLiteral("row 1, copy 3"), kCut, {}}, 44, {});
        QVERIFY(GoingOnMemory::Decode(good));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << good.left(1000);
        QTest::newRow("one byte longer") << good + 'x';
        QByteArray random(good.size(), '\0');
        QRandomGenerator generator(27);
        for (char& byte : random)
            byte = static_cast<char>(generator.bounded(256));
        QTest::newRow("random bytes") << random;
        QByteArray fields = good;
        fields[330] = 'X'; // a field changed behind our back
        QTest::newRow("fields changed") << fields;
        QByteArray count = good;
        count[8 + 7] = '\x7f'; // more keys delivered than the plan has
        QTest::newRow("count beyond the plan") << count;
        QByteArray length = good;
        length[1344 + 2] = '\x01'; // a place longer than its slot
        QTest::newRow("place too long") << length;
    }
    void brokenFilesAreIgnored()
    {
        QFETCH(QByteArray, bytes);
        auto file = std::make_unique<MemoryStateFile>();
        file->bytes = bytes;
        GoingOnMemory memory;
        memory.UseFile(std::move(file));
        QVERIFY(!memory.Place());
        // The next run writes a good file over it.
        TypeFloor(memory, 3);
        QVERIFY(memory.Place() == std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestGoingOnMemory)
#include "test_going_on_memory.moc"
