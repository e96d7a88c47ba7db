// parse_status on real listings, on console noise and on hostile lines; the std::regex
// yardstick on the real listings; the listing read once against the four readings a Load made
// before (players, server lines, count, and why a text held no players).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "inputs.h"
#include "listing.h"
#include "notice.h"
#include "player.h"
#include "regex_baseline.h"

namespace {

template <class Parse>
void run(benchmark::State& state, const std::string& text, Parse parse) {
    std::size_t found = 0;
    for (auto _ : state) {
        auto players = parse(text);
        found = players.size();
        benchmark::DoNotOptimize(players);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["players"] = static_cast<double>(found);
}

void hand(benchmark::State& state, const std::string& text) {
    run(state, text, [](std::string_view t) { return parse_status(t); });
}

void regex(benchmark::State& state, const std::string& text) {
    run(state, text, [](std::string_view t) { return parse_status_regex(t); });
}

void one_pass(benchmark::State& state, const std::string& text) {
    run(state, text, [](std::string_view t) { return read_listing(t).players; });
}

const std::string LISTING_24 = bench::listing(24);
const std::string LISTING_100 = bench::listing(100);
const std::string LINES_1000 = bench::listing(1000);
const std::string NOISE_1MB = bench::console_noise(1 << 20, 100);
const std::string NOISE_10MB = bench::console_noise(10 << 20, 100);
const std::string NOISE_NO_PLAYERS_1MB = bench::console_noise(1 << 20, 0);

void hostile(benchmark::State& state, bench::Hostile kind) {
    const std::string line = bench::hostile_line(kind, static_cast<std::size_t>(state.range(0)));
    hand(state, line);
}

}  // namespace

// Side by side: the reporter prints the ratio for each input that both "hand/<input>" and
// "regex/<input>" ran.
BENCHMARK_CAPTURE(hand, listing_24, LISTING_24);
BENCHMARK_CAPTURE(regex, listing_24, LISTING_24);
BENCHMARK_CAPTURE(hand, listing_100, LISTING_100);
BENCHMARK_CAPTURE(regex, listing_100, LISTING_100);
BENCHMARK_CAPTURE(hand, lines_1000, LINES_1000);
BENCHMARK_CAPTURE(regex, lines_1000, LINES_1000);

BENCHMARK_CAPTURE(hand, noise_1MB, NOISE_1MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hand, noise_10MB, NOISE_10MB)->Unit(benchmark::kMillisecond);

// One pass against four, on the same inputs; without players the reason is looked for too.
BENCHMARK_CAPTURE(one_pass, listing_24, LISTING_24);
BENCHMARK_CAPTURE(one_pass, listing_100, LISTING_100);
BENCHMARK_CAPTURE(one_pass, lines_1000, LINES_1000);
BENCHMARK_CAPTURE(one_pass, noise_1MB, NOISE_1MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_pass, noise_10MB, NOISE_10MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_pass, noise_no_players_1MB, NOISE_NO_PLAYERS_1MB)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(hostile, quotes_and_spaces, bench::Hostile::QuotesAndSpaces)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(hostile, long_name, bench::Hostile::LongName)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(hostile, no_closing_quote, bench::Hostile::NoClosingQuote)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMicrosecond);
