// Time from Ctrl+V to the rows being drawn, beside the time the clipboard transfer alone takes
// (`xclip -o`) for the same text. The text is offered by xclip, another X client, as a game's
// console would offer it; Ctrl+V is a real key press (XTest). Run by bench/paste.sh on an X
// display.
//   RUNS=5 paste_bench
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/utils.h>

#include "event_loop.h"
#include "inputs.h"
#include "player.h"
#include "probe.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Runs a shell command line to its end while serving X events; its exit status.
int run(const std::string& command) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    gui::pump_until([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 120000);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Input {
    const char* name;
    std::string text;
};

}  // namespace

int main(int argc, char** argv) {
    const char* runs_text = std::getenv("RUNS");
    const int runs = runs_text ? std::max(1, std::atoi(runs_text)) : 5;
    const gui::Session session(argc, argv);
    if (!session.ok()) {
        return 1;
    }

    const fs::path dir = fs::temp_directory_path() / ("lystrel-paste-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    auto* frame = new frameMain;
    frame->Show();
    const frameMainProbe window(frame);
    gui::pump_until([&] { return frame->IsShownOnScreen(); }, 10000);
    const std::string title = frame->GetTitle().utf8_string();
    run("xdotool search --sync --name '^" + title + "$' windowfocus --sync");

    // Ctrl+V as the window first sees it, and the rows window's first paint after the load.
    Clock::time_point pressed;
    bool got_key = false;
    frame->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        if (e.GetKeyCode() == 'V' && e.ControlDown()) {
            pressed = Clock::now();
            got_key = true;
        }
        e.Skip();
    });
    long want_rows = -1;
    double drawn_ms = -1;
    window.rows()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        if (got_key && drawn_ms < 0 && window.list()->GetItemCount() == want_rows) {
            drawn_ms = ms_since(pressed);
        }
        e.Skip();
    });

    const std::vector<Input> inputs{
        {"24 players", bench::listing(24)},
        {"10,000 players", bench::listing(10000)},
        {"10 MB of console, 100 players", bench::console_noise(10u << 20, 100)},
        {"150,000 players of one name", bench::one_name(150000)}};
    std::printf("%-32s %10s %14s %16s %8s\n", "paste", "bytes", "xclip -o", "Ctrl+V to rows",
                "ratio");
    for (const Input& in : inputs) {
        const auto rows = static_cast<long>(parse_status(in.text).size());
        const fs::path file = dir / "clip.txt";
        std::ofstream(file, std::ios::binary) << in.text;
        std::vector<double> transfer;
        std::vector<double> paste;
        for (int r = 0; r < runs; ++r) {
            run("xclip -selection clipboard -i " + file.string() + " >/dev/null 2>&1");
            const auto t = Clock::now();
            run("xclip -selection clipboard -o >/dev/null");
            transfer.push_back(ms_since(t));

            // Cleared first, so that each paste draws rows anew.
            window.press_clear();
            gui::pump_until([] { return false; }, 200);
            got_key = false;
            drawn_ms = -1;
            want_rows = rows;
            run("xdotool key ctrl+v");
            if (!gui::pump_until([&] { return drawn_ms >= 0; }, 60000)) {
                std::fprintf(stderr, "%s: the rows were not drawn\n", in.name);
                return 1;
            }
            paste.push_back(drawn_ms);
        }
        const double x = median(transfer);
        const double p = median(paste);
        std::printf("%-32s %10zu %11.1f ms %13.1f ms %7.2fx\n", in.name, in.text.size(), x, p,
                    p / x);
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("medians of %d runs; the window's peak memory: %.0f MB\n", runs,
                static_cast<double>(usage.ru_maxrss) / 1024);
    frame->Destroy();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
