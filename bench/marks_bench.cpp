// Marking the names of a listing in which every player has one name, give or take a hidden
// character: the time and memory must grow with the players, not with their pairs.
#include <benchmark/benchmark.h>

#include "inputs.h"
#include "listing.h"
#include "name_marks.h"

namespace {

void mark_one_name(benchmark::State& state) {
    const auto players = parse_status(bench::one_name(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        NameMarks marks(players);
        benchmark::DoNotOptimize(marks);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * players.size()));
}

}  // namespace

BENCHMARK(mark_one_name)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
