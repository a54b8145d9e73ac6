// Start-up of each program to its first window, and the memory of a shop on a category screen,
// each beside a bare Qt Widgets window. Needs an X server: scripts/run-benchmarks starts one.
// With MINATON_CLASS_YEAR naming a folder made by class_year, each shop also starts, and changes
// from its budget screen to its first category, once beside an empty learning record and once
// beside that year's.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/store.h"
#include "record/store/record_store.h"
#include "shops/registry.h"

namespace {

namespace fs = std::filesystem;

class Display {
public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        if (const int error = xcb_connection_has_error(connection_)) {
            throw std::runtime_error("no X server (xcb error " + std::to_string(error) + ")");
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Maps of new windows, and the answers to pings, which programs send to the root window.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = Atom("_NET_WM_PID");
        protocolsAtom_ = Atom("WM_PROTOCOLS");
        pingAtom_ = Atom("_NET_WM_PING");
        xcb_flush(connection_);
    }
    ~Display() { xcb_disconnect(connection_); }

    // Waits for a top-level window of the process to be mapped and for the program to answer
    // a ping. A mapped window stays blank while its program is still busy with its opening
    // work; the answer comes only once the program's event loop runs, which draws the window.
    void WaitForWindowOf(pid_t pid) {
        const xcb_window_t window = WaitForMapOf(pid);
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = window;
        ping.type = protocolsAtom_;
        ping.data.data32[0] = pingAtom_;
        ping.data.data32[1] = XCB_CURRENT_TIME;
        ping.data.data32[2] = window;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&ping));
        xcb_flush(connection_);
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            const bool answer = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                                message->type == protocolsAtom_ &&
                                message->data.data32[0] == pingAtom_ &&
                                message->data.data32[2] == window;
            std::free(event);
            if (answer) return;
        }
        throw std::runtime_error("the X connection ended");
    }

private:
    xcb_window_t WaitForMapOf(pid_t pid) {
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            std::free(event);
            if (mapped && PidOf(window) == pid) return window;
        }
        throw std::runtime_error("the X connection ended");
    }

    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }
    pid_t PidOf(xcb_window_t window) {
        auto* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
            pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        }
        std::free(reply);
        return pid;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t pidAtom_;
    xcb_atom_t protocolsAtom_;
    xcb_atom_t pingAtom_;
};

// A working directory with empty carts, as the launcher leaves it, and the sound files, so
// the launcher loads its music as it does in a classroom.
fs::path MakeWorkDir(const std::string& name) {
    fs::path path =
        fs::temp_directory_path() / ("minaton-bench-" + std::to_string(getpid()) + name);
    fs::create_directories(path);
    for (const fs::directory_entry& sound : fs::directory_iterator(MINATON_SOUND_DIR)) {
        fs::copy_file(sound.path(), path / sound.path().filename());
    }
    for (int family : {1, 2}) {
        for (const char* cartFile : minaton::CartFamily::Family(family).cartFiles) {
            minaton::ResetCartFile((path / cartFile).string());
        }
    }
    return path;
}

const fs::path& WorkDir() {
    static const fs::path dir = MakeWorkDir("");
    return dir;
}

// The same with a learning record: "empty" (made, no trip in it) or "year" (class_year's).
const fs::path& RecordDir(const std::string& record) {
    static const fs::path empty = [] {
        fs::path path = MakeWorkDir("-empty");
        const minaton::RecordStore made(
            QString::fromStdString((path / minaton::kRecordFile.toStdString()).string()));
        return path;
    }();
    static const fs::path year = [] {
        fs::path path = MakeWorkDir("-year");
        fs::copy_file(
            fs::path(std::getenv("MINATON_CLASS_YEAR")) / minaton::kRecordFile.toStdString(),
            path / minaton::kRecordFile.toStdString());
        return path;
    }();
    return record == "year" ? year : empty;
}

// `dir` is made before the fork: a child making it would make a folder of its own each time.
pid_t Spawn(const std::string& program, const fs::path& dir = WorkDir()) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string ProgramPath(const std::string& name) {
    return name == "bare"    ? std::string(MINATON_BARE_WINDOW)
           : name == "label" ? std::string(MINATON_LABEL_WINDOW)
                             : std::string(MINATON_APP_DIR) + "/" + name;
}

// One connection for the whole run.
Display& TheDisplay() {
    static Display display;
    return display;
}

void BM_StartUp(benchmark::State& state, const std::string& name, const fs::path& dir) {
    Display& display = TheDisplay();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = Spawn(ProgramPath(name), dir);
        display.WaitForWindowOf(pid);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        Stop(pid);
    }
}

// A shop's first screen change, from the budget to the first category, which notes the budget
// in the record: from the key that presses 次へ to the new screen drawn.
void BM_FirstScreenChange(benchmark::State& state, const std::string& name,
                          const std::string& record) {
    Display& display = TheDisplay();
    const fs::path& dir = RecordDir(record);
    for (auto _ : state) {
        const pid_t pid = Spawn(ProgramPath(name), dir);
        display.WaitForWindowOf(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (std::system("xdotool type 1000 && xdotool key Tab") != 0) {
            state.SkipWithError("xdotool failed");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto start = std::chrono::steady_clock::now();
        if (std::system("xdotool key Return") != 0) state.SkipWithError("xdotool failed");
        display.WaitForWindowOf(pid);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        Stop(pid);
    }
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// A shop is measured on its first category screen, reached by typing a budget.
void BM_Memory(benchmark::State& state, const std::string& name) {
    Display& display = TheDisplay();
    long kib = 0;
    for (auto _ : state) {
        const pid_t pid = Spawn(ProgramPath(name));
        display.WaitForWindowOf(pid);
        if (name != "bare" && name != "label" && name != "lobby") {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (std::system("xdotool type 1000 && xdotool key Tab Return") != 0) {
                state.SkipWithError("xdotool failed");
            }
            display.WaitForWindowOf(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        kib = ResidentKiB(pid);
        Stop(pid);
    }
    state.counters["rss_MiB"] = static_cast<double>(kib) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> programs{"bare", "label", "lobby"};
    for (const minaton::ShopEntry& shop : minaton::Shops()) programs.push_back(shop.program);
    for (const std::string& name : programs) {
        benchmark::RegisterBenchmark(("StartUp/" + name).c_str(), BM_StartUp, name, WorkDir())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
        benchmark::RegisterBenchmark(("Memory/" + name).c_str(), BM_Memory, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    const bool year = std::getenv("MINATON_CLASS_YEAR") != nullptr;
    // The slowest repetition too: a record's cost may come and go with the writer's work.
    const auto slowest = [](const std::vector<double>& times) {
        return *std::max_element(times.begin(), times.end());
    };
    for (const minaton::ShopEntry& shop :
         year ? minaton::Shops() : std::span<const minaton::ShopEntry>()) {
        for (const std::string record : {"empty", "year"}) {
            const std::string name = shop.program;
            benchmark::RegisterBenchmark(("StartUp/" + name + "/" + record + "-record").c_str(),
                                         BM_StartUp, name, RecordDir(record))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(15)
                ->ComputeStatistics("max", slowest);
            benchmark::RegisterBenchmark(
                ("FirstScreenChange/" + name + "/" + record + "-record").c_str(),
                BM_FirstScreenChange, name, record)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5)
                ->ComputeStatistics("max", slowest);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(WorkDir());
    if (year) {
        fs::remove_all(RecordDir("empty"));
        fs::remove_all(RecordDir("year"));
    }
    return 0;
}
