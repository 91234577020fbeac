// Start-up against a bare Qt Widgets window built the same way: runs each program several
// times, alternating, and takes the medians of the time from the start of the process to its
// window being mapped and of its resident memory two seconds later.
// Usage: bench_startup VARNO BARE_WINDOW [RUNS]   (on an X display without a window manager,
// so that the map is the program's own; bench/run_startup_bench.sh sets one up)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double mapMs;
    double rssMiB;
    Window window;
};

long WindowPid(Display* display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            != Success
        || data == nullptr)
        return -1;
    const long pid = items == 1 ? static_cast<long>(*reinterpret_cast<unsigned long*>(data)) : -1;
    XFree(data);
    return pid;
}

double RssMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

void CloseWindow(Display* display, Window window)
{
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
}

bool Exited(pid_t pid, std::chrono::seconds within)
{
    const auto deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        usleep(10'000);
    }
    return false;
}

std::optional<Sample> RunOnce(Display* display, const std::string& program, const std::string& folder)
{
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent stale;
        XNextEvent(display, &stale);
    }
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        // Quiet: their warnings would drown the table.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::optional<Sample> sample;
    const auto deadline = start + std::chrono::seconds(10);
    while (!sample && Clock::now() < deadline) {
        while (!sample && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && WindowPid(display, event.xmap.window) == pid)
                sample = Sample{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), 0,
                                event.xmap.window};
        }
        if (!sample) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 50);
        }
    }
    if (sample) {
        sleep(2);
        sample->rssMiB = RssMiB(pid);
        // Closed as the user closes it, so that the next start finds what a clean end leaves
        // (a killed varno leaves its instance lock behind, and the next start must check it).
        CloseWindow(display, sample->window);
    }
    if (!Exited(pid, std::chrono::seconds(5))) {
        std::fprintf(stderr, "bench_startup: %s did not end when its window was closed\n", program.c_str());
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return sample;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: bench_startup VARNO BARE_WINDOW [RUNS [LABEL_WINDOW]]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("bench_startup: no X display\n", stderr);
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 9;

    // varno from a folder of its own with the sample settings, as the user starts it.
    const std::filesystem::path varno = std::filesystem::absolute(argv[1]);
    char folderTemplate[] = "/tmp/varno-startup-XXXXXX";
    const std::string folder = mkdtemp(folderTemplate);
    for (const char* name : {"varno", "varno.ini", "rado.ini"})
        std::filesystem::copy_file(varno.parent_path() / name, std::filesystem::path(folder) / name);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    std::vector<std::string> programs = {std::string(std::filesystem::absolute(argv[2])), folder + "/varno"};
    std::vector<std::string> names = {"bare Qt Widgets window", "varno"};
    if (argc > 4) {
        programs.push_back(std::filesystem::absolute(argv[4]));
        names.emplace_back("bare window with one label");
    }
    const std::size_t count = programs.size();

    std::vector<std::vector<double>> mapMs(count);
    std::vector<std::vector<double>> rss(count);
    for (const std::string& program : programs)
        RunOnce(display, program, folder); // warms the file cache
    for (int run = 0; run < runs; ++run) {
        // Each in turn, starting with another one each run.
        for (std::size_t step = 0; step < count; ++step) {
            const std::size_t which = (run + step) % count;
            const auto sample = RunOnce(display, programs[which], folder);
            if (!sample) {
                std::fprintf(stderr, "bench_startup: %s showed no window\n", programs[which].c_str());
                return 1;
            }
            mapMs[which].push_back(sample->mapMs);
            rss[which].push_back(sample->rssMiB);
        }
    }
    std::filesystem::remove_all(folder);

    const double bareMs = Median(mapMs[0]);
    const double bareRss = Median(rss[0]);
    std::printf("medians of %d runs each        start to mapped         RSS 2 s later\n", runs);
    for (std::size_t which = 0; which < count; ++which) {
        const double ms = Median(mapMs[which]);
        const double mib = Median(rss[which]);
        std::printf("%-28s %7.1f ms (%4.2fx)   %6.1f MiB (%4.2fx)\n", names[which].c_str(), ms, ms / bareMs, mib,
                    mib / bareRss);
    }
    XCloseDisplay(display);
    return 0;
}
