// Reading the community's player lists: the file alone, and from the folder to the lookup by
// account, as the window does at start. What they cost a Load is timed in the window
// (paste_bench).
#include <benchmark/benchmark.h>

#include "inputs.h"
#include "list_folder.h"
#include "list_index.h"

namespace {

void read_list(benchmark::State& state) {
    const std::string text = bench::player_list(static_cast<int>(state.range(0)));
    if (!read_player_list(text, "bench.json").problems.empty()) {
        state.SkipWithError("the list does not read");
        return;
    }
    for (auto _ : state) {
        ListRead read = read_player_list(text, "bench.json");
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// From the file to the lookup by account: what the window does at start.
void read_lists_folder(benchmark::State& state) {
    const bench::Folder folder("lists");
    folder.write("lystrel-lists/bench.json", bench::player_list(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        KnownPlayers known;
        read_changed(folder.dir / "lystrel-lists", {}, [&](FolderFile&& file) {
            if (file.list) {
                known.add(std::move(file.list));
            }
        });
        benchmark::DoNotOptimize(known);
    }
}

// The user's own list is read whole, to be written back with everything it holds: a file of
// many members beside "players" must cost in proportion to them, read and written.
void own_list_members(benchmark::State& state) {
    std::string text = "{";
    for (int i = 0; i < state.range(0); ++i) {
        text += "\"m" + std::to_string(i) + "\": 0, ";
    }
    text += "\"players\": []}";
    for (auto _ : state) {
        const ListRead read = read_player_list(text, "lystrel-players.json", true);
        std::string written = write_player_list(*read.list);
        benchmark::DoNotOptimize(written);
    }
}

}  // namespace

BENCHMARK(read_list)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(read_lists_folder)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(own_list_members)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
