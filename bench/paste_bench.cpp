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
#include <cstdint>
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
#include "session.h"
#include "window_thread.h"

namespace fs = std::filesystem;
namespace {

// Time on the machine's steady clock (the program has a Clock of its own, for what it reads).
using Steady = std::chrono::steady_clock;

double ms_since(Steady::time_point t) {
    return std::chrono::duration<double, std::milli>(Steady::now() - t).count();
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

double cpu_ms() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Many custom columns: the CPU a Load of 24 players and a column change take, beside the rows'
// own work (every cell's text, from the column set) and the toolkit's painting of the rows
// after each. Each count in a folder and window of its own.
void time_columns(const fs::path& dir, int runs) {
    std::printf("\n%-14s %8s %10s %16s %12s %18s %14s\n", "custom columns", "cells", "Load",
                "column change", "rows' own", "beyond rows' own", "the paint");
    const std::string listing = bench::listing(24);
    for (const int count : {500, 1000, 2000}) {
        const fs::path folder = dir / ("columns-" + std::to_string(count));
        fs::create_directories(folder);
        fs::current_path(folder);
        std::string settings = R"({"columns": {"steam64": true, "profile": true, "custom": [)";
        for (int i = 0; i < count; ++i) {
            settings += std::string(i ? "," : "") + R"({"name": "Column )" + std::to_string(i) +
                        R"(", "format": "${name} ${steam3} )" + std::to_string(i) + R"("})";
        }
        std::ofstream("lystrel.json") << settings << "]}}";
        Session program({}, on_window_thread);
        auto* frame = new frameMain(program);
        frame->Show();
        const frameMainProbe window(frame);
        gui::pump_until([&] { return frame->IsShownOnScreen(); }, 10000);
        gui::pump_idle();
        std::vector<double> load, change, own, paint;
        std::size_t cells = 0;
        for (int r = 0; r < runs; ++r) {
            double t = cpu_ms();
            window.load_text(listing);
            load.push_back(cpu_ms() - t);
            t = cpu_ms();
            gui::pump_idle();
            paint.push_back(cpu_ms() - t);
            t = cpu_ms();
            window.show_column(1, r % 2 == 0);
            change.push_back(cpu_ms() - t);
            gui::pump_idle();
            t = cpu_ms();
            cells = 0;
            for (const Player& p : window.list()->players()) {
                cells += window.list()->columns().get_item(p).size();
            }
            own.push_back(cpu_ms() - t);
        }
        const double rows_own = median(own);
        std::printf("%-14d %8zu %7.1f ms %13.1f ms %9.1f ms %10.1f, %5.1f ms %11.1f ms\n", count,
                    cells, median(load), median(change), rows_own, median(load) - rows_own,
                    median(change) - rows_own, median(paint));
        frame->Destroy();
        gui::pump_idle();
    }
    fs::current_path(dir);
}

}  // namespace

int main(int argc, char** argv) {
    const char* runs_text = std::getenv("RUNS");
    const int runs = runs_text ? std::max(1, std::atoi(runs_text)) : 5;
    const gui::Toolkit session(argc, argv);
    if (!session.ok()) {
        return 1;
    }

    const fs::path dir = fs::temp_directory_path() / ("lystrel-paste-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    Session program({}, on_window_thread);
    auto* frame = new frameMain(program);
    frame->Show();
    const frameMainProbe window(frame);
    gui::pump_until([&] { return frame->IsShownOnScreen(); }, 10000);
    const std::string title = frame->GetTitle().utf8_string();
    run("xdotool search --sync --name '^" + title + "$' windowfocus --sync");

    // Ctrl+V as the window first sees it, and the rows window's first paint after the load.
    Steady::time_point pressed;
    bool got_key = false;
    frame->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        if (e.GetKeyCode() == 'V' && e.ControlDown()) {
            pressed = Steady::now();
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

    // The medians of a paste's transfer alone and of Ctrl+V to its rows on screen.
    const fs::path file = dir / "clip.txt";
    auto time_paste = [&](const std::string& text, double& transfer_ms, double& paste_ms,
                          int count) {
        const auto rows = static_cast<long>(parse_status(text).size());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        std::vector<double> transfer;
        std::vector<double> paste;
        for (int r = 0; r < count; ++r) {
            run("xclip -selection clipboard -i " + file.string() + " >/dev/null 2>&1");
            const auto t = Steady::now();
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
                return false;
            }
            paste.push_back(drawn_ms);
        }
        transfer_ms = median(transfer);
        paste_ms = median(paste);
        return true;
    };

    const std::vector<Input> inputs{
        {"24 players", bench::listing(24)},
        {"10,000 players", bench::listing(10000)},
        {"10 MB of console, 100 players", bench::console_noise(10u << 20, 100)},
        {"150,000 players of one name", bench::one_name(150000)}};
    std::printf("%-32s %10s %14s %16s %8s\n", "paste", "bytes", "xclip -o", "Ctrl+V to rows",
                "ratio");
    for (const Input& in : inputs) {
        double x = 0;
        double p = 0;
        if (!time_paste(in.text, x, p, runs)) {
            std::fprintf(stderr, "%s: the rows were not drawn\n", in.name);
            return 1;
        }
        std::printf("%-32s %10zu %11.1f ms %13.1f ms %7.2fx\n", in.name, in.text.size(), x, p,
                    p / x);
    }

    // A Load with lists of 100,000 entries in all against one with none: 24 players and two
    // more, on the list or not.
    auto with_two = [](std::uint64_t first_account) {
        std::string text = bench::listing(24);
        for (int i = 0; i < 2; ++i) {
            text += "#  " + std::to_string(900 + i) + " \"Listed " + std::to_string(i) +
                    "\" [U:1:" + std::to_string(first_account + 97 * i) + "] 01:00 50 0 active\n";
        }
        return text;
    };
    const std::string unlisted = with_two(2000000);
    const std::string listed = with_two(1000000);  // the list's accounts start there
    const fs::path lists = dir / "lystrel-lists" / "bench.json";
    auto set_list = [&](const std::string& text) {
        fs::create_directories(lists.parent_path());
        std::ofstream(lists, std::ios::binary | std::ios::trunc) << text;
    };
    // A few milliseconds each: three times the runs, for medians that hold still.
    const int many = 3 * runs;
    double x = 0;
    double times[4] = {};
    // A Load starts the reading of the lists that changed; the Loads timed find them read.
    auto read_lists = [&] {
        return time_paste(unlisted, x, times[1], 1) &&
               gui::pump_until([&] { return window.lists_read(); }, 60000);
    };
    bool timed = time_paste(unlisted, x, times[0], many);
    set_list(bench::player_list(100000));
    timed = timed && read_lists() && time_paste(unlisted, x, times[1], many) &&
            time_paste(listed, x, times[2], many);
    // The two alone on a list: what the notice naming them costs, whatever the lists' size.
    set_list(R"({"players": [{"steamid": "[U:1:1000000]", "attributes": ["cheater"]},
                             {"steamid": "[U:1:1000097]", "attributes": ["cheater"]}]})");
    timed = timed && read_lists() && time_paste(listed, x, times[3], many);
    if (!timed) {
        std::fprintf(stderr, "the listings with lists were not drawn\n");
        return 1;
    }
    std::printf("\nLoad of 26 players                           Ctrl+V to rows    ratio\n");
    std::printf("%-44s %10.1f ms\n", "no lists", times[0]);
    std::printf("%-44s %10.1f ms %7.2fx (to no lists)\n",
                "lists of 100,000, none of the 26 on them", times[1], times[1] / times[0]);
    std::printf("%-44s %10.1f ms %7.2fx (to no lists)\n",
                "a list of 2, both on it: the notice shows", times[3], times[3] / times[0]);
    std::printf("%-44s %10.1f ms %7.2fx (to a list of 2)\n",
                "lists of 100,000, 2 of the 26 on them", times[2], times[2] / times[3]);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("medians of %d runs (%d for a Load of 26); the window's peak memory: %.0f MB\n",
                runs, 3 * runs, static_cast<double>(usage.ru_maxrss) / 1024);
    frame->Destroy();
    gui::pump_idle();
    time_columns(dir, runs);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
