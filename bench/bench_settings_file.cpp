// Opening and saving long TeleMatic lists through the real panel and the real settings file:
// the time the panel takes to open a list of N entries, the memory the open adds above
// opening an empty list (peak resident size), and the time one more entry takes to save.
// Last, a count that lies: 3 entries under a count of 999 999 (room for the one more), which
// should cost what its entries cost, not its count (beyond the list view's layout of its rows).
// Usage: bench_settings_file [ENTRIES ...]   (default 1000 10000 100000)
#include "fakes/GuiFixture.h"
#include "navigation/TeleMaticPanel.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>

namespace {

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Lets the peak resident size start again from the present one.
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QByteArray ListFile(int entries, int counted)
{
    QByteArray file = "[Window]\r\nTop=1200\r\nLeft=1500\r\n\r\n[TeleMatic]\r\nNumberOfLocations= "
                      + QByteArray::number(counted) + "\r\n";
    for (int n = 1; n <= entries; ++n) {
        const QByteArray number = QByteArray::number(n);
        file += "Label " + number + "=Teleport place number " + number + "\r\nLocation " + number + "="
                + number + "N " + QByteArray::number(2 * n) + "W 90\r\n";
    }
    return file;
}

struct Figures {
    double openSeconds = 0;
    double addedMb = 0;
    double saveSeconds = 0;
    bool whole = false;
};

// `counted`: the count the file gives, when it is not `entries`.
Figures Measure(int entries, int counted = -1)
{
    if (counted < 0)
        counted = entries;
    using namespace varno;
    Figures figures;
    test::GuiFixture h;
    h.desktop.windows.SetTitles({QStringLiteral("Active Worlds - AW at 32034N 32485E facing NW")});
    h.WriteSettings(ListFile(entries, counted));
    h.host.show();
    auto* panel = new TeleMaticPanel(h.context, &h.host);
    panel->show();
    QCoreApplication::processEvents();
    malloc_trim(0);

    const long before = StatusKb("VmRSS");
    ResetPeak();
    figures.openSeconds = Seconds([&] {
        panel->Opened();
        QCoreApplication::processEvents(); // the list is laid out and painted
    });
    figures.addedMb = double(StatusKb("VmHWM") - before) / 1024.0;

    auto* list = panel->findChild<QListView*>(QStringLiteral("CoordsList"));
    auto* label = panel->findChild<QLineEdit*>(QStringLiteral("TMLabel"));
    panel->findChild<QPushButton*>(QStringLiteral("GetCoords"))->click();
    label->setText(QStringLiteral("One more"));
    figures.saveSeconds = Seconds([&] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &enter);
    });
    const QByteArray saved = h.ReadSettings();
    figures.whole = list->model()->rowCount() == counted + 1
                    && saved.contains("NumberOfLocations= " + QByteArray::number(counted + 1) + "\r\n")
                    && saved.endsWith("Label " + QByteArray::number(counted + 1) + "=One more\r\nLocation "
                                      + QByteArray::number(counted + 1) + "=32034N 32485E 45\r\n")
                    && h.desktop.messages.messages.size() == (counted == 0 ? 1 : 0);
    // A lying count adds the new entry's two lines and no line per counted item.
    if (counted != entries)
        figures.whole = figures.whole && saved.size() < ListFile(entries, counted).size() + 100;
    delete panel;
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};

    const Figures empty = Measure(0);
    std::printf("%8s %10s %14s %10s %16s %14s\n", "entries", "open (s)", "of 0.5 s", "MB added", "of 100 MB", "save (s)");
    std::printf("%8d %10.3f %13.1f%% %10.1f %16s %14.3f\n", 0, empty.openSeconds, 100 * empty.openSeconds / 0.5,
                empty.addedMb, "(the baseline)", empty.saveSeconds);
    bool ok = empty.whole;
    for (const int entries : sizes) {
        const Figures figures = Measure(entries);
        const double above = figures.addedMb - empty.addedMb;
        std::printf("%8d %10.3f %13.1f%% %10.1f %15.1f%% %14.3f%s\n", entries, figures.openSeconds,
                    100 * figures.openSeconds / 0.5, above, above, figures.saveSeconds,
                    figures.whole ? "" : "  NOT WHOLE");
        ok = ok && figures.whole;
    }
    const Figures lying = Measure(3, 999999); // room for the one more entry
    std::printf("3 under a count of 999999: open %.3f s, %.1f MB added, save %.3f s%s\n", lying.openSeconds,
                lying.addedMb - empty.addedMb, lying.saveSeconds, lying.whole ? "" : "  NOT WHOLE");
    ok = ok && lying.whole;
    if (!ok)
        std::fprintf(stderr, "bench_settings_file: a list was not loaded or saved whole\n");
    return ok ? 0 : 1;
}
