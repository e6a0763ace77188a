// Measures programs on an X server from the outside, through the server:
//
//   x11_bench startup ROUNDS PROGRAM_A -- PROGRAM_B [-- PROGRAM_C ...]
//       starts the programs in turn, ROUNDS times each, and times from the
//       start to the map of the window and to the end of its first burst of
//       drawing (DAMAGE); reads the peak resident memory and the CPU time
//       used by then, and counts the rectangles drawn. Medians, and the ratio
//       of every program to the last one.
//   x11_bench pointer MOVES PROGRAM_A -- PROGRAM_B [-- PROGRAM_C ...]
//       starts the programs side by side, then moves the pointer with XTest
//       between swatch centres, in blocks taking turns, and times each move
//       until the server reports drawing inside the palette. Median, 90th and
//       99th percentiles, and the ratio of every pair.
//   x11_bench idle SECONDS PROGRAM
//       starts the program, lets it settle, then counts the CPU time and
//       the wake-ups of all its threads over SECONDS untouched.
//
// Each PROGRAM is a command line; the window measured is the first mapped
// top-level window at least 100 pixels wide.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void Die(const std::string &message)
{
    std::fprintf(stderr, "x11_bench: %s\n", message.c_str());
    std::exit(1);
}

struct Server {
    Display *display = nullptr;
    int damageEvent = 0;
    Window root = 0;
    static inline int damageOpcode = 0;

    // A program may destroy a window while its damage reports are being set
    // up or taken down (Wine does, with windows of its own); the failure
    // that follows means nothing. Any other error ends the benchmark.
    static int IgnoreVanishedWindows(Display *display, XErrorEvent *error)
    {
        if (error->request_code == damageOpcode || error->request_code == X_GetWindowAttributes)
            return 0;
        char text[256];
        XGetErrorText(display, error->error_code, text, sizeof text);
        Die(std::string("X error: ") + text);
    }

    Server()
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            Die("cannot open the display");
        int damageError = 0;
        if (!XDamageQueryExtension(display, &damageEvent, &damageError))
            Die("the X server has no DAMAGE extension");
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor))
            Die("the X server has no XTEST extension");
        XQueryExtension(display, "DAMAGE", &damageOpcode, &event, &error);
        XSetErrorHandler(IgnoreVanishedWindows);
        root = DefaultRootWindow(display);
        XSelectInput(display, root, SubstructureNotifyMask);
        XSync(display, False);
    }
    ~Server() { XCloseDisplay(display); }

    // Puts the pointer in the screen's far corner, away from where the
    // programs open their windows, so that none starts with it on top.
    void parkPointer()
    {
        const Screen *const screen = DefaultScreenOfDisplay(display);
        XTestFakeMotionEvent(display, -1, WidthOfScreen(screen) - 1, HeightOfScreen(screen) - 1,
                             CurrentTime);
        XSync(display, False);
    }

    // The next event, or none once the timeout has passed.
    std::optional<XEvent> next(double timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double, std::milli>(timeoutMs);
        while (!XPending(display)) {
            const double left =
                std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, std::max(1, static_cast<int>(left)));
        }
        XEvent event;
        XNextEvent(display, &event);
        return event;
    }
};

struct Child {
    pid_t pid = 0;

    explicit Child(const std::vector<std::string> &command)
    {
        std::vector<char *> argv;
        for (const std::string &word : command)
            argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            Die("cannot start " + command[0]);
    }
    ~Child()
    {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
};

std::vector<std::string> Tasks(pid_t pid)
{
    std::vector<std::string> tasks;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *entry = readdir(d))
            if (entry->d_name[0] != '.')
                tasks.push_back(dir + "/" + entry->d_name);
        closedir(d);
    }
    return tasks;
}

// CPU time of the whole process, in milliseconds: the kernel's process
// clock, which also counts the threads that have already ended.
double CpuMs(pid_t pid)
{
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
        Die("cannot read the CPU time of process " + std::to_string(pid));
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

long StatusField(const std::string &path, const std::string &field)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + field.size());
    return -1;
}

long PeakResidentKiB(pid_t pid)
{
    return StatusField("/proc/" + std::to_string(pid) + "/status", "VmHWM:");
}

// Context switches of all threads: each one is the thread going to sleep or
// being woken.
long Switches(pid_t pid)
{
    long total = 0;
    for (const std::string &task : Tasks(pid))
        total += StatusField(task + "/status", "voluntary_ctxt_switches:") +
                 StatusField(task + "/status", "nonvoluntary_ctxt_switches:");
    return total;
}

struct Window_ {
    Window id = 0;
    Damage damage = 0;
    int width = 0;
    int height = 0;
};

// Waits for the program's main window: created, then mapped. Damage is
// tracked from its creation, so no drawing escapes.
struct Launch {
    double mappedMs = 0;
    double paintedMs = 0;
    int damageReports = 0; // rectangles drawn in the first burst
    Window_ window;
};

// Reports of drawing in a window; none for an input-only one, which cannot
// be drawn in.
Damage TrackDrawing(Server &server, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(server.display, window, &attributes) ||
        attributes.c_class != InputOutput)
        return 0;
    return XDamageCreate(server.display, window, XDamageReportRawRectangles);
}

Launch WaitForPaintedWindow(Server &server, Clock::time_point start)
{
    Launch launch;
    std::vector<Window_> candidates;
    std::optional<double> firstDamage;
    double lastDamage = 0;
    constexpr double kQuietMs = 100; // a burst ends after this long without drawing
    constexpr double kGiveUpMs = 20000;
    while (true) {
        const double wait = firstDamage ? kQuietMs : kGiveUpMs;
        const auto event = server.next(wait);
        if (!event) {
            if (firstDamage)
                break;
            Die("no window was painted");
        }
        // Some programs (those under Wine) create their window small, and
        // input-only windows beside it, and size it before mapping it: the
        // size that counts is the one at the map.
        if (event->type == CreateNotify) {
            Window_ w{event->xcreatewindow.window, 0, event->xcreatewindow.width,
                      event->xcreatewindow.height};
            if (w.width >= 100)
                w.damage = TrackDrawing(server, w.id);
            candidates.push_back(w);
        } else if (event->type == MapNotify && !launch.window.id) {
            for (Window_ &w : candidates)
                if (w.id == event->xmap.window && w.width >= 100) {
                    if (!w.damage)
                        w.damage = TrackDrawing(server, w.id);
                    launch.window = w;
                    launch.mappedMs = MillisecondsSince(start);
                }
        } else if (event->type == ConfigureNotify) {
            for (Window_ &w : candidates)
                if (w.id == event->xconfigure.window) {
                    w.width = event->xconfigure.width;
                    w.height = event->xconfigure.height;
                }
            if (event->xconfigure.window == launch.window.id) {
                launch.window.width = event->xconfigure.width;
                launch.window.height = event->xconfigure.height;
            }
        } else if (event->type == server.damageEvent + XDamageNotify) {
            const auto &damage = *reinterpret_cast<const XDamageNotifyEvent *>(&*event);
            if (launch.window.id && damage.drawable == launch.window.id) {
                ++launch.damageReports;
                lastDamage = MillisecondsSince(start);
                if (!firstDamage)
                    firstDamage = lastDamage;
            }
        }
    }
    launch.paintedMs = lastDamage;
    for (const Window_ &w : candidates)
        if (w.id != launch.window.id && w.damage)
            XDamageDestroy(server.display, w.damage);
    return launch;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

using Command = std::vector<std::string>;

// The command lines between the separators "--".
std::vector<Command> SplitPrograms(int argc, char *argv[], int from)
{
    std::vector<Command> programs(1);
    for (int i = from; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            programs.emplace_back();
        else
            programs.back().push_back(argv[i]);
    }
    for (const Command &command : programs)
        if (command.empty())
            Die("an empty program given");
    return programs;
}

// The program's file name; where two programs share it, the name of the
// folder it lies in tells them apart.
std::string Name(const Command &command, const std::vector<Command> &all)
{
    const auto base = [](const std::string &path) {
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    };
    const std::string name = base(command[0]);
    int sharing = 0;
    for (const Command &other : all)
        sharing += base(other[0]) == name;
    if (sharing < 2)
        return name;
    const std::string &path = command[0];
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string where = base(dir.substr(0, dir.rfind('/')));
    return name + " (" + where + ")";
}

int Startup(int rounds, const std::vector<Command> &programs)
{
    struct Figures {
        std::vector<double> mapped, painted, cpu, peak, reports;
    };
    const std::size_t count = programs.size();
    std::vector<Figures> figures(count);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t which = 0; which < count; ++which) {
            // Each round starts with a different program, so that none
            // always follows the same one.
            const std::size_t k = (which + static_cast<std::size_t>(round)) % count;
            Server server;
            server.parkPointer();
            const auto start = Clock::now();
            Child child(programs[k]);
            const Launch launch = WaitForPaintedWindow(server, start);
            figures[k].mapped.push_back(launch.mappedMs);
            figures[k].painted.push_back(launch.paintedMs);
            figures[k].cpu.push_back(CpuMs(child.pid));
            figures[k].peak.push_back(static_cast<double>(PeakResidentKiB(child.pid)));
            figures[k].reports.push_back(launch.damageReports);
        }
    }
    std::printf("startup over %d rounds, medians:\n", rounds);
    std::printf("  %-28s %10s %12s %10s %12s %8s\n", "program", "mapped ms", "painted ms", "CPU ms",
                "peak KiB", "drawn");
    for (std::size_t k = 0; k < count; ++k)
        std::printf("  %-28s %10.1f %12.1f %10.1f %12.0f %8.0f\n",
                    Name(programs[k], programs).c_str(), Median(figures[k].mapped),
                    Median(figures[k].painted), Median(figures[k].cpu), Median(figures[k].peak),
                    Median(figures[k].reports));
    // The ratio of each pair of one round, then their median: a round's
    // starts share the machine's state of the moment.
    const Figures &last = figures.back();
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const auto pairRatio = [&](const std::vector<double> Figures::*field) {
            std::vector<double> ratios;
            for (std::size_t i = 0; i < static_cast<std::size_t>(rounds); ++i)
                ratios.push_back((figures[k].*field)[i] / (last.*field)[i]);
            return Median(ratios);
        };
        std::printf("  ratio %s / %s, median of pairs: mapped %.3f, painted %.3f, CPU %.3f, "
                    "peak memory %.3f\n",
                    Name(programs[k], programs).c_str(), Name(programs.back(), programs).c_str(),
                    pairRatio(&Figures::mapped), pairRatio(&Figures::painted),
                    pairRatio(&Figures::cpu), pairRatio(&Figures::peak));
    }
    return 0;
}

// Swatch centres in window coordinates, the palette surface starting 2
// pixels in; every move goes to a different swatch.
std::vector<std::pair<int, int>> SwatchCentres()
{
    std::vector<std::pair<int, int>> centres;
    for (int n = 0; n < 72; ++n)
        centres.emplace_back(2 + 16 * (n / 9) + 8, 2 + 16 * (n % 9) + 8);
    return centres;
}

struct Target {
    std::string name;
    Window window = 0;
    int originX = 0;
    int originY = 0;
    std::vector<double> latencies;
};

// Moves the pointer to a swatch centre of the target's window and waits
// until the server reports drawing inside its palette; the time taken.
double TimeOneMove(Server &server, const Target &target, int step)
{
    static const auto centres = SwatchCentres();
    // A stride of 37 visits every swatch, each move to a new one.
    const auto [x, y] = centres[static_cast<std::size_t>((step * 37) % 72)];
    const auto moved = Clock::now();
    XTestFakeMotionEvent(server.display, -1, target.originX + x, target.originY + y, CurrentTime);
    XFlush(server.display);
    constexpr double kTimeoutMs = 1000;
    while (true) {
        const auto event = server.next(kTimeoutMs);
        if (!event)
            Die(target.name + " drew nothing within a second of a pointer move");
        if (event->type != server.damageEvent + XDamageNotify)
            continue;
        const auto &damage = *reinterpret_cast<const XDamageNotifyEvent *>(&*event);
        const bool inPalette = damage.drawable == target.window && damage.area.x < 130 &&
                               damage.area.x + damage.area.width > 2 && damage.area.y < 146 &&
                               damage.area.y + damage.area.height > 2;
        if (inPalette) {
            const double latency = MillisecondsSince(moved);
            // Drain what else the same drawing reported before the next move.
            while (server.next(2))
                ;
            return latency;
        }
    }
}

int Pointer(int moves, const std::vector<Command> &programs)
{
    Server server;
    std::vector<std::unique_ptr<Child>> children;
    std::vector<Target> targets;
    for (const Command &command : programs) {
        const auto start = Clock::now();
        children.push_back(std::make_unique<Child>(command));
        const Launch launch = WaitForPaintedWindow(server, start);
        Target target{Name(command, programs), launch.window.id, 0, 0, {}};
        // Side by side, apart: two copies of one program would otherwise
        // open on the same spot, one hiding the other.
        const int column = static_cast<int>(targets.size());
        XMoveWindow(server.display, target.window, 20 + 180 * column, 20);
        XSync(server.display, False);
        while (server.next(200))
            ;
        Window unused;
        XTranslateCoordinates(server.display, target.window, server.root, 0, 0, &target.originX,
                              &target.originY, &unused);
        targets.push_back(std::move(target));
    }

    // The programs run side by side and take turns in blocks of moves, so
    // that the blocks of one turn meet the machine in the same state; each
    // turn starts with a different program, so that none always follows the
    // same one. The first moves of a block bring the pointer into the window
    // and are not timed.
    constexpr int kBlock = 50;
    constexpr int kUntimed = 3;
    const std::size_t count = targets.size();
    std::vector<std::vector<double>> blockMedians(count);
    int step = 0;
    for (int done = 0; done < moves; done += kBlock) {
        for (std::size_t which = 0; which < count; ++which) {
            const std::size_t t = (which + static_cast<std::size_t>(done / kBlock)) % count;
            std::vector<double> block;
            for (int i = 0; i < kBlock + kUntimed; ++i) {
                const double latency = TimeOneMove(server, targets[t], step++);
                if (i >= kUntimed)
                    block.push_back(latency);
            }
            targets[t].latencies.insert(targets[t].latencies.end(), block.begin(), block.end());
            blockMedians[t].push_back(Median(block));
        }
    }

    std::printf("pointer to pixels over %d moves each, milliseconds:\n", moves);
    std::printf("  %-28s %10s %10s %10s %10s\n", "program", "median", "p90", "p99", "max");
    for (const Target &target : targets)
        std::printf("  %-28s %10.3f %10.3f %10.3f %10.3f\n", target.name.c_str(),
                    Median(target.latencies), Percentile(target.latencies, 90),
                    Percentile(target.latencies, 99),
                    *std::max_element(target.latencies.begin(), target.latencies.end()));
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = a + 1; b < count; ++b) {
            std::vector<double> ratios;
            for (std::size_t i = 0; i < blockMedians[a].size(); ++i)
                ratios.push_back(blockMedians[a][i] / blockMedians[b][i]);
            std::printf("  ratio of medians %s / %s: %.3f (median of %zu block pairs: %.3f)\n",
                        targets[a].name.c_str(), targets[b].name.c_str(),
                        Median(targets[a].latencies) / Median(targets[b].latencies), ratios.size(),
                        Median(ratios));
        }
    }
    return 0;
}

int Idle(int seconds, const Command &command)
{
    Server server;
    server.parkPointer();
    const auto start = Clock::now();
    Child child(command);
    WaitForPaintedWindow(server, start);
    usleep(500'000); // let start-up work finish
    const double cpuBefore = CpuMs(child.pid);
    const long switchesBefore = Switches(child.pid);
    sleep(static_cast<unsigned>(seconds));
    const double cpu = CpuMs(child.pid) - cpuBefore;
    const long switches = Switches(child.pid) - switchesBefore;
    std::printf("idle for %d s, untouched: %s used %.3f ms of CPU and woke up %ld times "
                "(%zu threads)\n",
                seconds, Name(command, {command}).c_str(), cpu, switches, Tasks(child.pid).size());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: x11_bench startup ROUNDS A -- B [-- C ...] | pointer MOVES A -- B "
                     "[-- C ...] | idle SECONDS A\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int amount = std::atoi(argv[2]);
    const std::vector<Command> programs = SplitPrograms(argc, argv, 3);
    if (mode == "startup")
        return Startup(amount, programs);
    if (mode == "pointer")
        return Pointer(amount, programs);
    if (mode == "idle")
        return Idle(amount, programs.front());
    Die("unknown mode " + mode);
}
