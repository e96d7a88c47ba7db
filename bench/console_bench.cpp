// Following the game's console.log: from a status block written to its rows in the session,
// with the system telling of the change and with polling alone; what a log that grows by
// 10 MB/s of chat costs; and a log of 4 GB at the start.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "console_follow.h"
#include "console_log.h"
#include "console_unit.h"
#include "handed.h"
#include "inputs.h"
#include "session.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string status_block(int players, const std::string& hostname) {
    std::string out =
        "hostname: " + hostname +
        "\nmap     : pl_upward at: 0 x, 0 y, 0 z\n"
        "# userid name                uniqueid            connected ping loss state\n";
    for (int i = 0; i < players; ++i) {
        out += "#    " + std::to_string(100 + i) + " \"Player " + std::to_string(i) +
               "\"  [U:1:" + std::to_string(1000 + i) + "]  05:32  67  0 active\n";
    }
    return out;
}

void append(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::app | std::ios::binary) << text;
}

// A session whose Loads come from the log followed, as the console unit does with them.
void status_to_rows(benchmark::State& state, bool notify) {
    bench::Folder folder("console");
    const fs::path log = folder.dir / "console.log";
    append(log, "");
    Handed handed;
    Session session(folder.dir, handed.post());
    Jobs jobs(handed.post());
    jobs.start([&](const Jobs::Job& job) {
        follow_log(
            log, notify, [] { return nullptr; }, job,
            [&](Heard& heard) {
                job.hand([&session, h = std::move(heard)] {
                    for (const std::string& b : h.blocks) {
                        session.load(b, 1700000000);
                    }
                });
                return true;
            });
    });
    int round = 0;
    for (auto _ : state) {
        // Nothing follows the block: it is taken once its lines stop coming. Each round's
        // listing is told apart by its server's name.
        const std::string hostname = "Round " + std::to_string(++round);
        const std::string text = status_block(24, hostname);
        const auto written = Clock::now();
        append(log, text);
        // The session's own jobs may all have ended meanwhile: its queue is run until the rows.
        while (!handed.run_until(
            session, [&] { return session.on_screen()->server.hostname == hostname; })) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - written).count());
    }
    jobs.cancel_all();
}

void BM_StatusToRowsWatched(benchmark::State& state) {
    status_to_rows(state, true);
}
void BM_StatusToRowsPolled(benchmark::State& state) {
    status_to_rows(state, false);
}
BENCHMARK(BM_StatusToRowsWatched)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_StatusToRowsPolled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

double cpu_seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The log grows by 10 MB/s of chat from 32 players named in the listing: the share of a core
// that following it takes (the process's CPU time less the writer's).
void BM_ChatterCost(benchmark::State& state) {
    bench::Folder folder("chatter");
    const fs::path log = folder.dir / "console.log";
    append(log, "");
    auto names = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < 32; ++i) {
        names->push_back("Player " + std::to_string(i));
    }
    std::sort(names->begin(), names->end());
    std::string slice;  // 100 KB: a hundredth of a second
    for (int i = 0; slice.size() < 100 * 1000; ++i) {
        slice += "Player " + std::to_string(i % 32) + " :  gg ez, nice shot from across the map " +
                 std::to_string(i) + "\n";
    }
    for (auto _ : state) {
        Handed handed;
        Jobs jobs(handed.post());
        std::size_t heard = 0;
        jobs.start([&](const Jobs::Job& job) {
            follow_log(
                log, true, [&names] { return names; }, job,
                [&heard](Heard& h) {
                    heard += h.said.size();
                    return true;
                });
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double process_before = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double writer_before = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = Clock::now();
        std::ofstream out(log, std::ios::app | std::ios::binary);
        for (int tick = 1; tick <= 300; ++tick) {
            out << slice << std::flush;
            std::this_thread::sleep_until(start + tick * std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double follower = (cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_before) -
                                (cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - writer_before);
        jobs.cancel_all();
        state.counters["core_percent"] = 100.0 * follower / wall;
        state.counters["MB_per_s"] = static_cast<double>(slice.size()) * 300 / wall / 1e6;
        state.counters["chat_lines"] = static_cast<double>(heard);
    }
}
BENCHMARK(BM_ChatterCost)->Unit(benchmark::kMillisecond)->Iterations(1);

// A flood of listings, 50 MB/s for 10 s, written to the log a session follows as the program
// does (its console unit, the window's thread a queue run here): the window's longest wait
// (the longest thing run on its thread at a time), how many Loads were made, and the memory
// the process took beyond what it had before.
void BM_ListingFlood(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    bench::Folder folder("flood");
    const fs::path log = folder.dir / "console.log";
    append(log, "");
    folder.write("lystrel-preferences.json",
                 R"({"follow_console": true, "console_log": ")" + log.generic_string() + "\"}");
    std::string slice;  // half a megabyte: a hundredth of a second
    for (int i = 0; slice.size() < 500 * 1000; ++i) {
        slice += status_block(24, "Flood " + std::to_string(i));
    }
    for (auto _ : state) {
        Handed handed;
        Session session(folder.dir, handed.post());
        session.start(1700000000);
        // Its log is open: what is written from now on is read.
        handed.run_until(session, [&] { return session.units().console.reading_log(); });
        rusage idle{};
        getrusage(RUSAGE_SELF, &idle);
        std::atomic<bool> writing{true};
        std::thread writer([&] {
            std::ofstream out(log, std::ios::app | std::ios::binary);
            const auto start = Clock::now();
            const int ticks = static_cast<int>(seconds * 100);
            for (int tick = 1; tick <= ticks; ++tick) {
                out << slice << std::flush;
                std::this_thread::sleep_until(start + tick * std::chrono::milliseconds(10));
            }
            writing = false;
        });
        std::chrono::duration<double, std::milli> longest{0};
        // A Load is new rows.
        struct Rows : Observer {
            std::size_t loads = 0;
            void changed(unsigned what) override { loads += (what & ROWS) != 0; }
        } rows;
        const auto watching = session.watch(rows);
        const auto until = Clock::now() + std::chrono::duration<double>(seconds + 1);
        while (Clock::now() < until) {
            // One thing the window's thread runs, timed.
            const auto before = Clock::now();
            if (handed.run_one()) {
                longest = std::max(
                    longest, std::chrono::duration<double, std::milli>(Clock::now() - before));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        writer.join();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        state.counters["longest_wait_ms"] = longest.count();
        state.counters["loads"] = static_cast<double>(rows.loads);
        state.counters["peak_MB_above_idle"] =
            static_cast<double>(after.ru_maxrss - idle.ru_maxrss) / 1024.0;
        state.counters["MB_per_s"] =
            static_cast<double>(slice.size()) * seconds * 100 / seconds / 1e6;
    }
}
BENCHMARK(BM_ListingFlood)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);

// The log as the game left it, 4 KB or 4 GB (sparse): opening it at its end and the first read.
void BM_OpenAtTheEnd(benchmark::State& state) {
    bench::Folder folder("big-log");
    const fs::path log = folder.dir / "console.log";
    append(log, "");
    fs::resize_file(log, static_cast<std::uintmax_t>(state.range(0)));
    for (auto _ : state) {
        ConsoleLog followed(log);
        benchmark::DoNotOptimize(followed.read());
    }
}
BENCHMARK(BM_OpenAtTheEnd)->Arg(4 << 10)->Arg(std::int64_t{4} << 30)->Unit(benchmark::kMicrosecond);

}  // namespace
