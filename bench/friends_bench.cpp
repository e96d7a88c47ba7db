// The friend check of a listing on the window's thread: 32 players of 300 friends each against
// 100,000 marked accounts (a list of them, and the marks and trust files as the unit asks
// them), and the same-picture check of the listing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "inputs.h"
#include "list_index.h"
#include "marks_file.h"
#include "seeded_hash.h"
#include "ties.h"
#include "trusted_file.h"

namespace {

constexpr std::uint64_t BASE = 76561197960265728u;

// range(0) marked accounts, range(1) friends a player, range(2) listings checked in turn: one
// listing checked again and again finds its lookups in the processor's caches, where a Load's
// check comes after other work and finds them cold.
void friend_check(benchmark::State& state) {
    const int marked = static_cast<int>(state.range(0));
    const int friends = static_cast<int>(state.range(1));
    const int listings = static_cast<int>(state.range(2));
    std::mt19937 random(20261216);
    std::uniform_int_distribution<std::uint32_t> any(1, 50000000);

    PlayerList list;
    list.title = "bench";
    for (int i = 0; i < marked; ++i) {
        ListEntry e;
        e.steamid = BASE + any(random);
        e.attributes = {"cheater"};
        list.entries.push_back(std::move(e));
    }
    std::vector<std::uint64_t> listed;
    for (const ListEntry& e : list.entries) {
        listed.push_back(e.steamid);
    }
    KnownPlayers known;
    known.add(std::make_shared<const ListIndex>(std::move(list), "bench.json"));
    const bench::Folder folder("friends");
    const MarksFile marks(folder.dir / "marks.json");
    const MarksFile rule_marks(folder.dir / "rule-marks.json");
    const TrustedFile trusted(folder.dir / "trusted.json");

    // Listings of 32 players, each with friends of whom one in a hundred is listed, and a few
    // friends in the game.
    std::vector<std::vector<Player>> games(static_cast<std::size_t>(listings));
    SeededMap<std::uint64_t, std::vector<std::uint64_t>> lists;
    for (int p = 0; p < 32 * listings; ++p) {
        const std::uint64_t account = BASE + 60000000u + static_cast<std::uint64_t>(p);
        games[static_cast<std::size_t>(p / 32)].emplace_back(
            p % 32 + 1, "player " + std::to_string(p), "[U:1:" + std::to_string(60000000 + p) + "]",
            "00:01");
        std::vector<std::uint64_t>& f = lists[account];
        for (int i = 0; i < friends; ++i) {
            f.push_back(i % 100 == 0  ? listed[any(random) % listed.size()]
                        : i % 50 == 1 ? account + 1
                                      : BASE + any(random));
        }
        std::sort(f.begin(), f.end());
        f.erase(std::unique(f.begin(), f.end()), f.end());
    }
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::vector<Player>& players = games[turn++ % games.size()];
        std::vector<Ties> ties = find_ties(
            players,
            [&](std::uint64_t account) -> const std::vector<std::uint64_t>* {
                const auto it = lists.find(account);
                return it == lists.end() ? nullptr : &it->second;
            },
            [&](std::uint64_t account) {
                return !trusted.trusts(account) &&
                       (marks.find(account) || rule_marks.find(account) ||
                        !known.find(account).empty());
            });
        benchmark::DoNotOptimize(ties);
    }
}

}  // namespace

BENCHMARK(friend_check)
    ->Args({100000, 300, 1})
    ->Args({100000, 300, 64})
    ->Args({100000, 3000, 1})
    ->Unit(benchmark::kMillisecond);
