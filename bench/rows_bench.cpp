// The row refresh's core work: every cell text of every player, then the texts shown.
#include <benchmark/benchmark.h>

#include "column.h"
#include "inputs.h"

namespace {

ColumnManager all_columns() {
    std::vector<std::unique_ptr<Column>> cs;
    cs.push_back(std::make_unique<ColumnUserID>());
    cs.push_back(std::make_unique<ColumnName>());
    cs.push_back(std::make_unique<ColumnSteam64>());
    cs.push_back(std::make_unique<ColumnSteam2>());
    cs.push_back(std::make_unique<ColumnSteam3>());
    cs.push_back(std::make_unique<ColumnConnected>());
    cs.push_back(std::make_unique<ColumnProfile>());
    cs.push_back(std::make_unique<CustomColumn>(0, "Who", "${name} (${userid})"));
    cs.push_back(std::make_unique<CustomColumn>(1, "Logs", "https://logs.tf/profile/${steam64}"));
    cs.push_back(std::make_unique<CustomColumn>(2, "IDs", "${steam2} ${steam3} ${steam64}"));
    ColumnManager columns;
    columns.register_columns(std::move(cs));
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
