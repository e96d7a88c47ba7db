// The wave check of a listing, made again at every change the window draws: a game's 100
// players, and a paste of 20,000 (every one a fresh newcomer, the worst case: each month a group
// can begin in is a pass over them all).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bot_wave.h"

namespace {

void fresh_wave_check(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const MonthIndex now = 2026 * 12 + 11;
    std::mt19937 random(20270102);
    std::uniform_int_distribution<int> month(-3, 0);
    std::uniform_int_distribution<std::int64_t> second(0, 3600);
    std::vector<Newcomer> newcomers;
    for (std::size_t i = 0; i < n; ++i) {
        newcomers.push_back({i, now + month(random), i % 7 == 0, 1797768000 - second(random)});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(fresh_wave(newcomers, now));
    }
}
BENCHMARK(fresh_wave_check)->Arg(100)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
