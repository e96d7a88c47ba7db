// The row refresh's core work: every cell text of every player, then the texts shown.
#include <benchmark/benchmark.h>

#include "column.h"
#include "inputs.h"
#include "listing.h"
#include "option.h"

namespace {

// Every optional column and three custom ones, one of them a link.
ColumnManager all_columns() {
    option::ColumnOptions options;
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        if (!options.is_shown(i)) {
            options.toggle(i);
        }
    }
    options.custom = {{"Who", "${name} (${userid})"},
                      {"Logs", "https://logs.tf/profile/${steam64}"},
                      {"IDs", "${steam2} ${steam3} ${steam64}"}};
    ColumnManager columns;
    columns.register_columns(option::make_columns(options));
    return columns;
}

void rows(benchmark::State& state) {
    const auto players = parse_status(bench::listing(static_cast<int>(state.range(0))));
    const ColumnManager columns = all_columns();
    for (auto _ : state) {
        for (const Player& p : players) {
            const Row full = columns.get_item(p);
            auto shown = columns.filter_link_items(full);
            benchmark::DoNotOptimize(shown);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * players.size()));
}

}  // namespace

BENCHMARK(rows)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
