// Reading and writing a settings file with 50 custom columns.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "option.h"

namespace {

namespace fs = std::filesystem;

struct SettingsFile {
    SettingsFile() {
        dir = fs::temp_directory_path() / ("lystrel-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = dir / "lystrel.json";
        option::Options o{option::DEFAULT_COLUMNS};
        for (int i = 0; i < 50; ++i) {
            o.columns.custom.push_back(
                {"Column " + std::to_string(i),
                 "https://example.org/${steam64}?n=${name}&i=" + std::to_string(i)});
        }
        option::save_options(o, path);
    }
    ~SettingsFile() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    fs::path path;
};

void load_and_save(benchmark::State& state) {
    const SettingsFile file;
    for (auto _ : state) {
        const auto o = option::load_options(file.path).options;
        benchmark::DoNotOptimize(option::save_options(o, file.path));
    }
}

void load(benchmark::State& state) {
    const SettingsFile file;
    for (auto _ : state) {
        auto o = option::load_options(file.path).options;
        benchmark::DoNotOptimize(o);
    }
}

void save(benchmark::State& state) {
    const SettingsFile file;
    const auto o = option::load_options(file.path).options;
    for (auto _ : state) {
        benchmark::DoNotOptimize(option::save_options(o, file.path));
    }
}

}  // namespace

BENCHMARK(load_and_save)->Unit(benchmark::kMicrosecond);
BENCHMARK(load)->Unit(benchmark::kMicrosecond);
BENCHMARK(save)->Unit(benchmark::kMicrosecond);
