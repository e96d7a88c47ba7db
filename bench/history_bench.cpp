// The history at the size of years of play: 1,000,000 sightings of 100,000 accounts. What a Load
// adds to the history and asks of it, and what the Players window costs to fill and search.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "handed.h"
#include "history.h"
#include "history_unit.h"
#include "inputs.h"
#include "players_unit.h"
#include "session.h"

namespace fs = std::filesystem;

namespace {

constexpr int ACCOUNTS = 100000;
constexpr int SIGHTINGS = 1000000;
constexpr int PER_LOAD = 32;
constexpr std::uint64_t FIRST_ACCOUNT = 76561197960265728ULL + 200000000;
constexpr std::int64_t START = 1700000000;
constexpr std::int64_t LOAD_GAP = 1800;

std::string name_of(int i) {
    return "Player " + std::to_string(i);
}

// The history, made once for the whole run: Loads of 32 players picked at random, half an hour
// apart, each player under one of two names.
struct Fixture {
    bench::Folder folder{"history"};
    std::int64_t now = START;
    std::uintmax_t bytes = 0;

    Fixture() {
        std::mt19937 random(20261216);
        std::uniform_int_distribution<int> pick(0, ACCOUNTS - 1);
        History history(folder.dir / HISTORY_FILE);
        const ServerLines server{"Example server #1", "ctf_2fort", "192.0.2.1:27015"};
        for (int load = 0; load < SIGHTINGS / PER_LOAD; ++load) {
            std::vector<Sighting> players;
            for (int p = 0; p < PER_LOAD; ++p) {
                const int who = pick(random);
                players.push_back({FIRST_ACCOUNT + static_cast<std::uint64_t>(who),
                                   name_of(who) + (load % 2 ? "" : " (old)"),
                                   static_cast<std::uint64_t>(load * PER_LOAD + p), "12:34"});
            }
            history.record(now, server, players);
            now += LOAD_GAP;
        }
        bytes = fs::file_size(folder.dir / HISTORY_FILE);
    }
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

// A status listing of 32 accounts of the history, with new user ids.
std::string listing_of_known(std::uint64_t userid) {
    std::string text =
        "hostname: Example server #1\nmap     : ctf_2fort\n"
        "udp/ip  : 192.0.2.1:27015\n"
        "# userid name                uniqueid            connected ping loss state\n";
    for (int p = 0; p < PER_LOAD; ++p) {
        const int who = p * (ACCOUNTS / PER_LOAD);
        text += "#    " + std::to_string(userid + static_cast<std::uint64_t>(p)) + " \"" +
                name_of(who) + "\" [U:1:" + std::to_string(200000000 + who) +
                "] 12:34 60 0 active\n";
    }
    return text;
}

void record_32_players(benchmark::State& state) {
    Fixture& f = fixture();
    History history(f.folder.dir / HISTORY_FILE);
    std::vector<Sighting> players;
    for (int p = 0; p < PER_LOAD; ++p) {
        players.push_back({FIRST_ACCOUNT + static_cast<std::uint64_t>(p * 3000), name_of(p * 3000),
                           static_cast<std::uint64_t>(p), "00:10"});
    }
    const ServerLines server{"Example server #2", "pl_upward", "192.0.2.2:27015"};
    for (auto _ : state) {
        f.now += LOAD_GAP;
        benchmark::DoNotOptimize(history.record(f.now, server, players));
    }
    state.counters["bytes_per_sighting"] =
        static_cast<double>(f.bytes) / static_cast<double>(SIGHTINGS);
}

void met_facts_32_players(benchmark::State& state) {
    Fixture& f = fixture();
    History history(f.folder.dir / HISTORY_FILE);
    for (auto _ : state) {
        for (int p = 0; p < PER_LOAD; ++p) {
            const int who = p * (ACCOUNTS / PER_LOAD);
            benchmark::DoNotOptimize(
                history.met(FIRST_ACCOUNT + static_cast<std::uint64_t>(who), name_of(who), true));
        }
    }
}

// A session of the bench's history, started, the history read ahead.
struct Started {
    Handed handed;
    Session session;
    explicit Started(const fs::path& dir) : session(dir, handed.post()) {
        session.start(START);
        handed.settle(session);
    }
    void load(const std::string& text, std::int64_t now) {
        session.load(text, now);
        handed.settle(session);
    }
};

// The whole Load: read, recorded on the history's lane, the met-before line and the notice.
void load_with_history(benchmark::State& state) {
    Fixture& f = fixture();
    Started s(f.folder.dir);
    std::uint64_t userid = 1000;
    for (auto _ : state) {
        f.now += LOAD_GAP;
        s.load(listing_of_known(userid), f.now);
        userid += PER_LOAD;
    }
}

// The Players window's rows after a Load: the rows of the Load's players anew, the marks' and
// lists' words of everyone.
void fill_players_after_load(benchmark::State& state) {
    Fixture& f = fixture();
    Started s(f.folder.dir);
    PlayersUnit& players = s.session.units().players;
    std::uint64_t userid = 5000;
    for (auto _ : state) {
        state.PauseTiming();
        f.now += LOAD_GAP;
        s.load(listing_of_known(userid), f.now);
        userid += PER_LOAD;
        state.ResumeTiming();
        benchmark::DoNotOptimize(players.players().size());
    }
    state.counters["rows"] = static_cast<double>(players.players().total());
}

// The start's reading ahead of everyone, on the history's lane: the window never waits for it.
void read_ahead_at_start(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        Started s(f.folder.dir);
        benchmark::DoNotOptimize(s.session.units().players.players().size());
    }
}

// What filling reads of the history alone.
void read_everyone(benchmark::State& state) {
    Fixture& f = fixture();
    History history(f.folder.dir / HISTORY_FILE);
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.everyone());
    }
}

// One keystroke in the search box: a name typed on, then an ID pasted.
void search_keystroke(benchmark::State& state) {
    Fixture& f = fixture();
    Started s(f.folder.dir);
    PlayersUnit& players = s.session.units().players;
    const PlayersModel& view = players.players();
    const std::vector<std::string> queries{"p",         "pl",          "player 4",
                                           "player 42", "player 4242", "[U:1:200004242]"};
    std::size_t i = 0;
    for (auto _ : state) {
        players.search(queries[i++ % queries.size()]);
        benchmark::DoNotOptimize(view.size());
    }
}

}  // namespace

BENCHMARK(record_32_players)->Unit(benchmark::kMillisecond);
BENCHMARK(met_facts_32_players)->Unit(benchmark::kMillisecond);
BENCHMARK(load_with_history)->Unit(benchmark::kMillisecond);
BENCHMARK(fill_players_after_load)->Unit(benchmark::kMillisecond);
BENCHMARK(read_ahead_at_start)->Unit(benchmark::kMillisecond);
BENCHMARK(read_everyone)->Unit(benchmark::kMillisecond);
BENCHMARK(search_keystroke)->Unit(benchmark::kMillisecond);
