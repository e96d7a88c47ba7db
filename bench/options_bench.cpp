// Reading and writing a settings file with 50 custom columns, and reading hostile ones: many
// objects or many keys, below the size cap and above it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <fstream>

#include "bounded_json.h"
#include "inputs.h"
#include "option.h"

namespace {

namespace fs = std::filesystem;

// A settings file of its own, in a folder of its own, for as long as it lives.
struct SettingsFile {
    explicit SettingsFile(const std::string& text)
        : folder("settings"), path(folder.write("lystrel.json", text)) {}
    const bench::Folder folder;
    const fs::path path;
};

// The defaults and 50 custom columns.
std::string custom_columns() {
    option::Options o{option::DEFAULT_COLUMNS};
    for (int i = 0; i < 50; ++i) {
        o.columns.custom.push_back(
            {"Column " + std::to_string(i),
             "https://example.org/${steam64}?n=${name}&i=" + std::to_string(i)});
    }
    return option::options_text(o);
}

void load_and_save(benchmark::State& state) {
    const SettingsFile file(custom_columns());
    for (auto _ : state) {
        const auto o = option::load_options(file.path).options;
        benchmark::DoNotOptimize(option::save_options(o, file.path));
    }
}

void load(benchmark::State& state) {
    const SettingsFile file(custom_columns());
    for (auto _ : state) {
        auto o = option::load_options(file.path).options;
        benchmark::DoNotOptimize(o);
    }
}

void save(benchmark::State& state) {
    const SettingsFile file(custom_columns());
    const auto o = option::load_options(file.path).options;
    for (auto _ : state) {
        benchmark::DoNotOptimize(option::save_options(o, file.path));
    }
}

BENCHMARK(load_and_save)->Unit(benchmark::kMicrosecond);
BENCHMARK(load)->Unit(benchmark::kMicrosecond);
BENCHMARK(save)->Unit(benchmark::kMicrosecond);

// A file of the shape and size given, read as the settings: below the cap it is read whole, above
// it only its size is looked at.
template <std::string (*Make)(std::size_t)>
void load_hostile(benchmark::State& state) {
    const std::string text = Make(static_cast<std::size_t>(state.range(0)));
    const SettingsFile file(text);
    for (auto _ : state) {
        auto loaded = option::load_options(file.path);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["over_cap"] = text.size() > option::MAX_FILE_SIZE;
}

// The JSON reader alone on the same shapes, with no cap before it.
template <std::string (*Make)(std::size_t)>
void read_hostile(benchmark::State& state) {
    const std::string text = Make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto doc = bounded_json::parse(text, 16);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Each hostile shape at 10^4, 10^5 and 10^6 objects or keys: above 10^5 it is over the cap.
const bool HOSTILE = [] {
    const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
        {"load/objects", &load_hostile<bench::settings_with_objects>},
        {"load/keys", &load_hostile<bench::settings_with_keys>},
        {"read_json/objects", &read_hostile<bench::settings_with_objects>},
        {"read_json/keys", &read_hostile<bench::settings_with_keys>}};
    for (const auto& [name, run] : runs) {
        benchmark::RegisterBenchmark(name, run)
            ->RangeMultiplier(10)
            ->Range(10000, 1000000)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
