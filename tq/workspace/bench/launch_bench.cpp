// The program tq started as a user starts it, timed from the start of the process until
// its main window is up (the window's bus name is taken right after the window is
// shown): a first launch on a profile of its own each time, and a relaunch on the profile
// the launch before left behind (user dictionaries, settings, backups), once that
// launch's engine servers have gone. The engines read the system dictionary a user has
// (Debian's edict) where it is installed. Each launch is closed as other programs close
// it. Each first launch takes turns with the reference, a bare wxGTK frame started and
// timed the same way; the counters give the ratio. Needs a display (xvfb-run) and a
// session bus (dbus-run-session).
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/automation/engine_servers.h"
#include "testing/private_settings.h"
#include "tq/workspace/requests/instance_channel.h"
#include "tq/workspace/tests_gui/program_start.h"
#include "tq/workspace/base/workspace_ids.h"

// Last: Xlib's macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

constexpr const char* kSystemEdict = "/usr/share/edict/edict";

// The display as the command gave it: a private bus takes DISPLAY from the environment.
const std::string kDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";

// A profile with the engine servers registered, and a bus of its own.
struct Profile {
    Profile() {
        platform::Registry::ResetDefault();
        platform::AppProfile::Reset();
        registered = tq_testing::PrivateSettings::RegisterEngineServers();
    }
    ~Profile() {
        platform::AppProfile::Reset();
        platform::Registry::ResetDefault();
    }
    tq_testing::PrivateSettings settings;
    // Named mutexes and the mode-sharing lock of this profile's programs alone.
    tq_testing::ScopedEnv runtime{"XDG_RUNTIME_DIR", [this] {
        std::filesystem::create_directories(settings.dir / "run");
        return (settings.dir / "run").string();
    }()};
    // The engines read the system dictionary a user has, not the tests' small one.
    tq_testing::ScopedEnv edict{"ORVANTA_EDICT", std::filesystem::exists(kSystemEdict)
                                                     ? kSystemEdict
                                                     : std::string(std::getenv("ORVANTA_EDICT"))};
    tq_testing::PrivateBus bus;
    bool registered = false;
};

// The X server's notice that a top-level window of a process is mapped: when a user sees
// the window come. The watch on the root window's children starts before the process.
class MapWatch {
  public:
    MapWatch() : display_(XOpenDisplay(kDisplay.c_str())) {
        if (!display_) return;
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~MapWatch() {
        if (display_) XCloseDisplay(display_);
    }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Waits until a window of `pid` (by the _NET_WM_PID the toolkit sets) is mapped.
    bool WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout) {
        if (!display_) return false;
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify && PidOf(event.xmap.window, pidAtom) == pid) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd wait{ConnectionNumber(display_), POLLIN, 0};
            poll(&wait, 1, static_cast<int>(left.count()));
        }
    }

  private:
    pid_t PidOf(Window window, Atom pidAtom) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t pid = -1;
        if (XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data && count == 1 && format == 32)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    Display* display_;
};

// A launch's engine servers stay a moment after tq has gone, ready for another client;
// a user's relaunch comes later and starts them anew.
bool WaitUntilTheEnginesHaveGone() {
    auto& bus = platform::automation::AutomationBus::Instance();
    for (const char* engine : {tq::kProgIdEJ, tq::kProgIdJE}) {
        if (!bus.NameHasOwner(engine)) continue;
        bus.WatchServer(engine);
        const bool gone = bus.PumpNotices(60s, [&] { return bus.ServerGone(engine) || !bus.NameHasOwner(engine); });
        bus.UnwatchServer(engine);
        if (!gone) return false;
    }
    return true;
}

// Starts tq, waits for its main window and answers the time that took; closes it and
// waits for its end. A negative time when it did not come up. The main window is up when
// it has taken its bus name or, `untilMapped`, when the X server has mapped it.
double LaunchSeconds(bool untilMapped = false) {
    MapWatch watch;
    const auto start = std::chrono::steady_clock::now();
    platform::SpawnResult started = platform::SpawnProcess(
        {(tq_testing::BinaryDir() / "bin/tq").string(), "/EJ"}, tq_testing::ProgramSpawnOptions(kDisplay));
    if (!started.ok()) return -1;
    auto& bus = platform::automation::AutomationBus::Instance();
    const bool up = untilMapped ? watch.WaitForWindowOf(started.pid, 60s) : bus.WaitForName(tq::MainWindowBusName(), 60s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!up || !bus.WaitForName(tq::MainWindowBusName(), 60s) ||
        !tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0) ||
        platform::WaitProcess(started.pid, 60s).status != platform::WaitStatus::Exited) {
        platform::KillProcess(started.pid, SIGKILL);
        platform::WaitProcess(started.pid);
        return -1;
    }
    return seconds;
}

// The reference: starts the bare frame, waits for the bus name it takes once its frame
// is built, as tq's (or, `untilMapped`, for the X server to map it), and answers that
// time; ends it. Negative when it did not come up.
double FrameSeconds(bool untilMapped = false) {
    const std::string name = "Orvanta.Bench.MinimalFrame";
    MapWatch watch;
    const auto start = std::chrono::steady_clock::now();
    platform::SpawnResult started = platform::SpawnProcess(
        {(tq_testing::BinaryDir() / "bench/tq_bench_minimal_frame").string(), name},
        tq_testing::ProgramSpawnOptions(kDisplay));
    if (!started.ok()) return -1;
    auto& bus = platform::automation::AutomationBus::Instance();
    const bool up = untilMapped ? watch.WaitForWindowOf(started.pid, 60s) : bus.WaitForName(name, 60s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    platform::KillProcess(started.pid, SIGTERM);
    platform::WaitProcess(started.pid);
    // Its name goes with it; the next round waits for a name nobody holds.
    bus.PumpNotices(10s, [&] { return !bus.NameHasOwner(name); });
    return up ? seconds : -1;
}

void Report(benchmark::State& state, double seconds) {
    if (seconds < 0) {
        state.SkipWithError("tq did not come up or did not end");
        return;
    }
    state.SetIterationTime(seconds);
}

void FirstLaunch(benchmark::State& state) {
    for (auto _ : state) {
        Profile profile;
        if (!profile.registered) {
            state.SkipWithError("engine registration");
            break;
        }
        Report(state, LaunchSeconds());
    }
}
BENCHMARK(FirstLaunch)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// tq's first launch and the bare frame in turns, on the same bus and display, on a fresh
// profile each round: the time is tq's; "frame_ms" the reference's median, "ratio" the
// median of the rounds' ratios with its lowest and highest. `untilMapped`: both sides
// until the X server maps their window, taking turns at going first.
void BesideFrame(benchmark::State& state, bool untilMapped) {
    std::vector<double> frames, ratios;
    for (auto _ : state) {
        Profile profile;
        if (!profile.registered) {
            state.SkipWithError("engine registration");
            break;
        }
        double frame = -1, ours = -1;
        if (untilMapped && ratios.size() % 2 == 1) {
            ours = LaunchSeconds(untilMapped);
            frame = FrameSeconds(untilMapped);
        } else {
            frame = FrameSeconds(untilMapped);
            ours = LaunchSeconds(untilMapped);
        }
        if (frame <= 0) {
            state.SkipWithError("the bare frame did not come up");
            break;
        }
        Report(state, ours);
        if (ours < 0) break;
        frames.push_back(frame);
        ratios.push_back(ours / frame);
    }
    if (ratios.empty()) return;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    state.counters["frame_ms"] = median(frames) * 1000;
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
void FirstLaunchBesideFrame(benchmark::State& state) { BesideFrame(state, false); }
BENCHMARK(FirstLaunchBesideFrame)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
void ColdStartToWindowMapped(benchmark::State& state) { BesideFrame(state, true); }
BENCHMARK(ColdStartToWindowMapped)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

void Relaunch(benchmark::State& state) {
    Profile profile;
    if (!profile.registered || LaunchSeconds() < 0) {
        state.SkipWithError("first launch");
        return;
    }
    for (auto _ : state) {
        if (!WaitUntilTheEnginesHaveGone()) {
            state.SkipWithError("the engine servers of the launch before stayed");
            break;
        }
        Report(state, LaunchSeconds());
    }
}
BENCHMARK(Relaunch)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
