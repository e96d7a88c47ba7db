// The hash floods a stranger could make against a hash anyone can work out, each beside an
// ordinary input of the same size: a list whose accounts all fall in one bucket of the table
// they go into, a marks file with an entry of many keys of one hash, a marks file of many
// accounts of one bucket, settings with many keys of one hash, and a paste of many names of
// one hash. With the program's own hash, each flood takes as long as its ordinary input.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "floods.h"
#include "inputs.h"
#include "list_folder.h"
#include "list_index.h"
#include "listing.h"
#include "marks_file.h"
#include "name_marks.h"
#include "option.h"

namespace {

// Ordinary keys of the same length as the flood's, in the same number.
std::vector<std::string> ordinary_texts(std::size_t count) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        std::string t = "key " + std::to_string(i);
        t.resize(32, '.');
        texts.push_back(t);
    }
    return texts;
}

std::vector<std::uint64_t> ordinary_accounts(std::size_t count) {
    std::vector<std::uint64_t> accounts;
    for (std::size_t i = 0; i < count; ++i) {
        accounts.push_back(76561197960265728u + 1000000 + i * 7);
    }
    return accounts;
}

// A list of accounts, compact as large lists are shared, of about `bytes`.
std::string list_of(const std::vector<std::uint64_t>& accounts) {
    std::string s = R"({"players":[)";
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        s += (i ? "," : "") + std::string(R"({"steamid":)") + std::to_string(accounts[i]) +
             R"(,"attributes":["cheater"]})";
    }
    return s + "]}";
}

// 64 MiB of list, its accounts all multiples of the bucket count a standard table given room
// for them (the file's size over 192, as lists were read) would have.
void list_accounts(benchmark::State& state) {
    const bool flood = state.range(0) != 0;
    const std::size_t entries = (std::size_t{64} << 20) / 58;
    const std::vector<std::uint64_t> accounts =
        flood ? floods::same_bucket_accounts(entries, (std::size_t{64} << 20) / 192)
              : ordinary_accounts(entries);
    const bench::Folder folder("flood-list");
    folder.write("lystrel-lists/flood.json", list_of(accounts));
    for (auto _ : state) {
        KnownPlayers known;
        read_changed(folder.dir / "lystrel-lists", {},
                     [&](FolderFile&& file) { known.add(std::move(file.list)); });
        benchmark::DoNotOptimize(known);
    }
}

// A marks file of one entry that has `count` keys of one hash beside its own.
void marks_keys(benchmark::State& state) {
    const bool flood = state.range(0) != 0;
    const std::size_t count = 99000;
    const auto keys = flood ? floods::same_hash_texts(count) : ordinary_texts(count);
    std::string s = R"({"players":[{"steamid":"[U:1:5]","attributes":["cheater"])";
    for (const std::string& k : keys) {
        s += ",\"" + k + "\":0";
    }
    const bench::Folder folder("flood-keys");
    const auto path = folder.write("lystrel-players.json", s + "}]}");
    for (auto _ : state) {
        MarksFile marks(path);
        benchmark::DoNotOptimize(marks);
    }
}

// A marks file of `count` accounts that a standard table given room for them puts in one
// bucket.
void marks_accounts(benchmark::State& state) {
    const bool flood = state.range(0) != 0;
    const std::size_t count = 80000;
    const auto accounts =
        flood ? floods::same_bucket_accounts(count, count) : ordinary_accounts(count);
    const bench::Folder folder("flood-marks");
    const auto path = folder.write("lystrel-players.json", list_of(accounts));
    for (auto _ : state) {
        MarksFile marks(path);
        benchmark::DoNotOptimize(marks);
    }
}

// Settings whose custom column has as many keys of one hash as fit the settings' cap.
void settings_keys(benchmark::State& state) {
    const bool flood = state.range(0) != 0;
    const std::size_t count = 28000;
    const auto keys = flood ? floods::same_hash_texts(count) : ordinary_texts(count);
    std::string s = R"({"columns": {"custom": [{"name": "A", "format": "x")";
    for (const std::string& k : keys) {
        s += ",\"" + k + "\":0";
    }
    const bench::Folder folder("flood-settings");
    const auto path = folder.write("lystrel.json", s + "}]}}");
    if (option::load_options(path).unreadable) {
        state.SkipWithError("the settings do not read");
        return;
    }
    for (auto _ : state) {
        auto loaded = option::load_options(path);
        benchmark::DoNotOptimize(loaded);
    }
}

// A paste of `count` players whose names are distinct but of one hash.
void paste_names(benchmark::State& state) {
    const bool flood = state.range(0) != 0;
    const std::size_t count = 80000;
    const auto names = flood ? floods::same_hash_texts(count) : ordinary_texts(count);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "#  " + std::to_string(i + 1) + " \"" + names[i] +
                "\" [U:1:" + std::to_string(1000000 + i) + "] 12:34 67 0 active\n";
    }
    for (auto _ : state) {
        const auto players = parse_status(text);
        NameMarks marks(players);
        benchmark::DoNotOptimize(marks);
    }
}

}  // namespace

// 0: an ordinary input; 1: the flood of the same size.
BENCHMARK(list_accounts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(marks_keys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(marks_accounts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(settings_keys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(paste_names)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
