// The settings file with long lists: reading a list item by item, as the object list and the
// teleport list are loaded, and saving a teleport list entry by entry against in one write.
// Usage: bench_settings_file [ITEMS ...]   (default 100 1000 3000)
#include "platform/files/FileIniStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString Label(int n) { return QStringLiteral("Label %1").arg(n); }
QString Location(int n) { return QStringLiteral("Location %1").arg(n); }

} // namespace

int main(int argc, char* argv[])
{
    using namespace varno;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("varno.ini"));
    const QString section = QStringLiteral("TeleMatic");

    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    if (sizes.isEmpty())
        sizes = {100, 1000, 3000};

    std::printf("%8s %14s %18s %14s %8s\n", "items", "read all (s)", "save by entry (s)", "save once (s)",
                "ratio");
    for (const int items : sizes) {
        IniStore::Entries entries{{QStringLiteral("NumberOfLocations"), QStringLiteral(" %1").arg(items)}};
        for (int n = 1; n <= items; ++n) {
            entries.emplace_back(Label(n), QStringLiteral("Teleport place number %1").arg(n));
            entries.emplace_back(Location(n), QStringLiteral("%1N %2W 90").arg(n).arg(2 * n));
        }
        QFile::remove(path);
        FileIniStore store;
        const double byEntry = Seconds([&] {
            for (const auto& [entry, value] : entries)
                store.WriteEntry(path, section, entry, value);
        });
        const QByteArray written = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QFile::remove(path);
        const double once = Seconds([&] { store.WriteEntries(path, section, entries); });
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != written) {
            std::fprintf(stderr, "bench_settings_file: the two saves wrote different files\n");
            return 1;
        }
        int found = 0;
        const double read = Seconds([&] {
            for (int n = 1; n <= items; ++n) {
                found += !store.ReadEntry(path, section, Label(n)).isEmpty();
                found += !store.ReadEntry(path, section, Location(n)).isEmpty();
            }
        });
        if (found != 2 * items) {
            std::fprintf(stderr, "bench_settings_file: %d of %d entries read\n", found, 2 * items);
            return 1;
        }
        std::printf("%8d %14.3f %18.3f %14.4f %8.0f\n", items, read, byEntry, once, byEntry / once);
    }
    return 0;
}
