// Start-up of each program to its first window, every change of a shop's screens from the key
// that asks for it to the next screen drawn, and the memory of a shop on a category screen, each
// beside a bare Qt Widgets window. Needs an X server without a window manager (keys go to the
// window that takes the focus): scripts/run-benchmarks starts one. The programs start in each
// state a classroom has: an empty folder, a new learning record, a class list of forty, an
// errand card waiting, a school server that does not answer, and, with MINATON_CLASS_YEAR naming
// a folder made by class_year, that year's record.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/timings.h"
#include "common/store.h"
#include "record/class_list/class_list.h"
#include "record/store/record_store.h"
#include "shop/forms/category_form.h"
#include "shops/registry.h"

namespace {

namespace fs = std::filesystem;
using minaton::bench::Timings;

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
        ReadKeyboardMap();
        xcb_flush(connection_);
    }
    ~Display() { xcb_disconnect(connection_); }

    // A key pressed and let go through the server's test extension, as a keyboard would, to
    // the window with the focus. Returns once the server has it, so a time taken after it does
    // not count a helper program's start.
    void Press(xcb_keysym_t keysym) {
        const auto code = keycodes_.find(keysym);
        if (code == keycodes_.end()) throw std::runtime_error("no key for a symbol");
        for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
            xcb_test_fake_input(connection_, type, code->second, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                                0);
        }
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    void Type(const std::string& digits) {
        for (const char digit : digits) Press(static_cast<xcb_keysym_t>(digit));
    }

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
        while (xcb_generic_event_t* event = NextEvent()) {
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
    void ReadKeyboardMap() {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        for (int code = 0; code < count; ++code) {
            const xcb_keysym_t plain = symbols[code * reply->keysyms_per_keycode];
            keycodes_.emplace(plain, static_cast<xcb_keycode_t>(setup->min_keycode + code));
        }
        std::free(reply);
    }

    // The next event, or an error after five seconds: a key that reached no button.
    xcb_generic_event_t* NextEvent() {
        for (;;) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) return event;
            if (xcb_connection_has_error(connection_)) return nullptr;
            pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
            if (poll(&readable, 1, 5000) == 0) throw std::runtime_error("no window came");
        }
    }

    xcb_window_t WaitForMapOf(pid_t pid) {
        while (xcb_generic_event_t* event = NextEvent()) {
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
    std::map<xcb_keysym_t, xcb_keycode_t> keycodes_;
};

constexpr xcb_keysym_t kTab = 0xff09;
constexpr xcb_keysym_t kReturn = 0xff0d;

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

std::string AppPath(const std::string& name) { return std::string(MINATON_APP_DIR) + "/" + name; }

// Runs the real teacher's program on `dir` from its command line, as a school prepares a folder.
void RunTeacher(const fs::path& dir, const std::string& arguments) {
    const std::string command = "cd '" + dir.string() + "' && QT_QPA_PLATFORM=offscreen '" +
                                AppPath("teacher") + "' " + arguments + " >/dev/null";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("the teacher's program refused: " + arguments);
    }
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A class list of forty pupils as a teacher writes it in a spreadsheet: the launcher opens on
// their tiles. The marks run out after twenty-four and start again, as the teacher's program
// allows.
void AddClassOfForty(const fs::path& dir) {
    const char* families[] = {"あおき", "いとう", "うえだ", "えんどう",
                              "おの",   "かとう", "きむら", "くどう"};
    const char* givens[] = {"はると", "ゆい", "そうた", "めい", "りく"};
    std::string list = "名前,ふりがな,しるし\r\n";
    int pupil = 0;
    for (const char* family : families) {
        for (const char* given : givens) {
            const std::string name = std::string(family) + " " + given;
            const std::string mark =
                minaton::PupilMarks()[static_cast<std::size_t>(pupil++) % 24].name.toStdString();
            list += name + "," + name + "," + mark + "\r\n";
        }
    }
    WriteFile(dir / "class.csv", list);
    RunTeacher(dir, "--import-class class.csv");
}

// An errand card for the whole class in each shop, which every shop opens on.
void AddCards(const fs::path& dir) {
    WriteFile(dir / "cards.csv",
              "card,shop,item,count,budget\r\n"
              "くだものメモ,grocer,ドラゴンフルーツ,2,1000\r\n"
              "ぶんぐメモ,stationer,【えんぴつ１】,1,1000\r\n"
              "しょくじメモ,diner,カレーライス,1,1000\r\n");
    RunTeacher(dir, "--import-errands cards.csv");
}

// A school server that takes every connection and never says a word, as one does whose
// machine hangs: each connection is read and dropped only when its program has gone.
class SilentServer {
public:
    static constexpr const char* kService = "minaton-bench-silent";

    SilentServer() : dir_(MakeWorkDir("-silent-server-socket")) {
        listening_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (dir_ / ".s.PGSQL.5432").string();
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        if (bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listening_, 64) != 0) {
            throw std::runtime_error("the silent server could not listen");
        }
        WriteFile(dir_ / "pg_service.conf", std::string("[") + kService +
                                                "]\nhost=" + dir_.string() +
                                                "\nport=5432\ndbname=minaton\nuser=pupil\n");
        setenv("PGSERVICEFILE", (dir_ / "pg_service.conf").c_str(), 1);
        std::thread([this] { Serve(); }).detach();
    }
    const fs::path& dir() const { return dir_; }

private:
    [[noreturn]] void Serve() {
        std::vector<pollfd> watched{{listening_, POLLIN, 0}};
        char ignored[4096];
        for (;;) {
            poll(watched.data(), watched.size(), -1);
            for (std::size_t k = watched.size(); k-- > 1;) {
                if (watched[k].revents != 0 && read(watched[k].fd, ignored, sizeof ignored) <= 0) {
                    close(watched[k].fd);
                    watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(k));
                }
            }
            if (watched[0].revents != 0) {
                const int connection = accept(listening_, nullptr, nullptr);
                if (connection >= 0) watched.push_back({connection, POLLIN, 0});
            }
        }
    }

    fs::path dir_;
    int listening_ = -1;
};

// Working folders in each state, made once before the first start.
const fs::path& StateDir(const std::string& state) {
    static std::map<std::string, fs::path> made;
    if (const auto found = made.find(state); found != made.end()) return found->second;
    if (state == "empty-folder") return made[state] = WorkDir();
    fs::path path = MakeWorkDir("-" + state);
    if (state == "year-record") {
        fs::copy_file(
            fs::path(std::getenv("MINATON_CLASS_YEAR")) / minaton::kRecordFile.toStdString(),
            path / minaton::kRecordFile.toStdString());
    } else if (state == "new-record") {
        const minaton::RecordStore record(
            QString::fromStdString((path / minaton::kRecordFile.toStdString()).string()));
    } else if (state == "class-of-40") {
        AddClassOfForty(path);
    } else if (state == "card-waiting") {
        AddCards(path);
    } else if (state == "silent-server") {
        static const SilentServer server;
        WriteFile(path / "teacher-settings.ini",
                  std::string("[server]\nservice=") + SilentServer::kService + "\n");
    } else {
        throw std::runtime_error("no such state: " + state);
    }
    return made[state] = path;
}

// Every folder MakeWorkDir made in this run.
void RemoveWorkDirs() {
    const std::string ours = "minaton-bench-" + std::to_string(getpid());
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path())) {
        const std::string name = entry.path().filename().string();
        if (name == ours || name.rfind(ours + "-", 0) == 0) fs::remove_all(entry.path());
    }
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
                             : AppPath(name);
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

// On a shop's budget screen just drawn: a budget, and the focus on 次へ.
void TypeTheBudget(Display& display) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    display.Type("1000");
    display.Press(kTab);
}

// Tabs from the control a category screen opens on to `target`, along its focus order.
int TabsTo(minaton::FormTable form, const QString& target) {
    std::vector<QString> order;
    for (const QString& name : form.focusOrder) {
        if (form.Control(name).visible) order.push_back(name);
    }
    const auto place = [&](const QString& name) {
        return static_cast<int>(std::find(order.begin(), order.end(), name) - order.begin());
    };
    const int count = static_cast<int>(order.size());
    return (place(target) - place(minaton::OpeningControl(form)->name.Full()) + count) % count;
}

// A shop's whole walk by keyboard: the budget to the first category, which notes the budget in
// the record, each category to the next, the last one's レジへ to its question, and はい to the
// register. Each change is timed from the key that presses the button to the next screen
// drawn; the keys that lead there are typed beforehand, with time for the screen to take them.
void BM_ScreenChanges(benchmark::State& state, const std::string& program,
                      const std::string& folder) {
    using namespace std::chrono_literals;
    Display& display = TheDisplay();
    const minaton::ShopConfig& shop = minaton::ShopNamed(program).configuration();
    Timings first, later, question, toRegister;
    for (auto _ : state) {
        const pid_t pid = Spawn(ProgramPath(program), StateDir(folder));
        display.WaitForWindowOf(pid);
        const auto change = [&](Timings& times) {
            std::this_thread::sleep_for(100ms);
            const auto start = std::chrono::steady_clock::now();
            display.Press(kReturn);
            display.WaitForWindowOf(pid);
            times.AddSince(start);
            std::this_thread::sleep_for(150ms);
        };
        TypeTheBudget(display);
        change(first);
        for (const minaton::CategoryConfig& category : shop.categories) {
            const bool last = !shop.NextTarget(category).has_value();
            const int tabs = TabsTo(
                minaton::CategoryForm(shop, category),
                last ? minaton::category_controls::kCheckout : minaton::category_controls::kNext);
            for (int k = 0; k < tabs; ++k) display.Press(kTab);
            change(last ? question : later);
        }
        change(toRegister);
        state.SetIterationTime(first.Last() / 1000);
        Stop(pid);
    }
    first.Report(state, "first");
    later.Report(state, "later");
    question.Report(state, "question");
    toRegister.Report(state, "register");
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
            TypeTheBudget(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            display.Press(kReturn);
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
    std::vector<std::string> states{"empty-folder", "new-record", "class-of-40", "card-waiting",
                                    "silent-server"};
    if (std::getenv("MINATON_CLASS_YEAR") != nullptr) states.push_back("year-record");
    std::vector<std::string> programs{"lobby"};
    for (const minaton::ShopEntry& shop : minaton::Shops()) programs.push_back(shop.program);
    // The slowest repetition too: a record's cost may come and go with the writer's work.
    const auto slowest = [](const std::vector<double>& times) {
        return *std::max_element(times.begin(), times.end());
    };
    for (const std::string bare : {"bare", "label"}) {
        benchmark::RegisterBenchmark(("StartUp/" + bare).c_str(), BM_StartUp, bare, WorkDir())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    }
    for (const std::string& name : programs) {
        for (const std::string& folder : states) {
            benchmark::RegisterBenchmark(("StartUp/" + name + "/" + folder).c_str(), BM_StartUp,
                                         name, StateDir(folder))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(15)
                ->ComputeStatistics("max", slowest);
        }
    }
    for (const std::string& name : programs) {
        if (name == "lobby") continue;
        // The card's own screen comes before the budget's, and the silent server is the new
        // record's walk with a wait on the side: the walk in the states that change it.
        for (const std::string folder : {"new-record", "year-record"}) {
            if (std::find(states.begin(), states.end(), folder) == states.end()) continue;
            benchmark::RegisterBenchmark(("ScreenChanges/" + name + "/" + folder).c_str(),
                                         BM_ScreenChanges, name, folder)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    }
    for (const std::string& name : {std::string("bare"), std::string("label")}) {
        benchmark::RegisterBenchmark(("Memory/" + name).c_str(), BM_Memory, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    for (const std::string& name : programs) {
        benchmark::RegisterBenchmark(("Memory/" + name).c_str(), BM_Memory, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveWorkDirs();
    return 0;
}
