// Rules files: matching a Load's players against a large file, reading and compiling it, the
// lookalike check of a listing's names, and hostile files beside ordinary ones of the same size.
// Players come with new names every iteration ("cold"): a set's matcher learns the texts it
// has seen, and a Load mostly brings names it has not.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lookalike.h"
#include "name_marks.h"
#include "rules_file.h"

// A Load beside rules that keep marks, the marks they kept being many.
#include <chrono>
#include <filesystem>

#include "handed.h"
#include "inputs.h"
#include "marks_file.h"
#include "safe_file.h"
#include "session.h"

namespace {

const char* const WORDS[] = {"lag",   "bot",   "cat",  "hook", "spin",  "aim",    "mega",
                             "ultra", "furry", "zap",  "kill", "pro",   "noob",   "shadow",
                             "dark",  "king",  "tf",   "crit", "medic", "scout",  "sniper",
                             "heavy", "pyro",  "demo", "spy",  "engi",  "soldier"};
constexpr int NWORDS = sizeof WORDS / sizeof *WORDS;

// A made-up name: a few words and a number, all from `seed`.
std::string name_of(unsigned seed) {
    std::string name;
    for (int w = 0; w < 1 + static_cast<int>(seed % 3); ++w) {
        name += WORDS[(seed / (w + 1) + static_cast<unsigned>(w) * 7) % NWORDS];
        if (w == 0 && seed % 2) {
            name += ' ';
        }
    }
    return name + std::to_string(seed % 10007);
}

std::string json_text(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

struct Pattern {
    const char* mode;
    std::string text;
};

// A file of rules of five patterns each, most of them on the name, some on the Steam name and
// chat, as real files hold them.
std::string rules_file(const std::vector<Pattern>& patterns) {
    std::string text = R"({"file_info": {"title": "bench"}, "rules": [)";
    for (std::size_t i = 0; i < patterns.size(); i += 5) {
        const std::size_t r = i / 5;
        const char* trigger = r % 20 == 0  ? "chatmsg_text_match"
                              : r % 7 == 0 ? "personaname_text_match"
                                           : "username_text_match";
        text += std::string(i ? "," : "") + R"({"description": "rule )" + std::to_string(r) +
                R"(", "triggers": {")" + trigger + R"(": {"mode": ")" + patterns[i].mode +
                R"(", "patterns": [)";
        for (std::size_t p = i; p < i + 5 && p < patterns.size(); ++p) {
            text += (p > i ? "," : "") + json_text(patterns[p].text);
        }
        text += R"(]}}, "actions": {"transient_mark": ["cheater"]}})";
    }
    return text + "]}";
}

// Regular expressions as real files write them: a few words, a class, a number.
std::string ordinary_regex(unsigned i) {
    switch (i % 4) {
        case 0:
            return std::string(WORDS[i % NWORDS]) + "[-_ ]?bot \\d{1,4}" + std::to_string(i);
        case 1:
            return "\\[" + std::string(WORDS[i % NWORDS]) + "\\] .+ " + std::to_string(i);
        case 2:
            return std::string(WORDS[(i / 3) % NWORDS]) + std::to_string(i) + "[a-z]*";
        default:
            return "(?:" + std::string(WORDS[i % NWORDS]) + "|" + WORDS[(i / 5) % NWORDS] +
                   ")-?bot\\s*#?" + std::to_string(i);
    }
}

// `count` patterns in groups of five of one mode: a fifth of them regular expressions.
std::vector<Pattern> ordinary(int count) {
    static const char* const MODES[] = {"regex",       "equal",     "equal", "contains", "equal",
                                        "starts_with", "ends_with", "equal", "contains", "word"};
    std::vector<Pattern> out;
    for (int i = 0; i < count; ++i) {
        const char* mode = MODES[(i / 5) % 10];
        const auto seed = static_cast<unsigned>(i) * 2654435761u % 1000003u;
        std::string text = std::string(mode) == "regex" ? ordinary_regex(static_cast<unsigned>(i))
                           : std::string(mode) == "word"
                               ? std::string(WORDS[i % NWORDS]) + std::to_string(i)
                               : name_of(seed) + "#" + std::to_string(i);
        out.push_back({mode, std::move(text)});
    }
    return out;
}

// Names of 32 players at a time, new ones every iteration; every eighth a bot's name from the
// file.
class Players {
  public:
    explicit Players(const std::vector<Pattern>& patterns) : patterns(patterns) {}

    std::vector<std::string> next() {
        std::vector<std::string> names;
        for (int i = 0; i < 32; ++i, ++n) {
            const Pattern& p = patterns[(n * 97) % patterns.size()];
            names.push_back(i % 8 == 0 && std::string(p.mode) == "equal" ? p.text
                                                                         : name_of(n + 500000));
        }
        return names;
    }

  private:
    const std::vector<Pattern>& patterns;
    unsigned n = 0;
};

CompiledRules compile_or_fail(const std::string& text, benchmark::State& state) {
    RulesRead read = read_rules_file(text, "bench.json");
    if (!read.rules) {
        state.SkipWithError("the file does not read");
        return {};
    }
    state.counters["rules"] = static_cast<double>(read.rules->file().rules.size());
    state.counters["problems"] = static_cast<double>(read.problems.size());
    return *read.rules;
}

// 32 players, each with a name, a Steam name and a picture.
void match_players(benchmark::State& state, const std::vector<Pattern>& patterns, bool fresh) {
    const CompiledRules rules = compile_or_fail(rules_file(patterns), state);
    Players players(patterns);
    std::vector<std::string> names = players.next();
    std::size_t fired = 0;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            names = players.next();
            state.ResumeTiming();
        }
        for (const std::string& name : names) {
            PlayerTexts p{name};
            p.steam_name = name;
            p.avatar_hash = "0123456789abcdef0123456789abcdef01234567";
            fired += rules.match(p).size();
        }
    }
    benchmark::DoNotOptimize(fired);
}

void match_32_players(benchmark::State& state) {
    static const std::vector<Pattern> patterns = ordinary(10000);
    match_players(state, patterns, state.range(0) == 0);
}

void read_rules(benchmark::State& state) {
    const std::string text = rules_file(ordinary(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        RulesRead read = read_rules_file(text, "bench.json");
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Names of many scripts, new ones every iteration.
std::vector<Player> listing(unsigned from, int count) {
    static const char* const SCRIPTS[] = {
        "", "\xD0\x91", "\xCE\xA3", "\xE3\x83\x9F", "\xE2\x84\xAA", "\xD7\x90"};
    std::vector<Player> out;
    for (int i = 0; i < count; ++i) {
        const unsigned seed = from + static_cast<unsigned>(i);
        out.emplace_back(i + 1, SCRIPTS[seed % 6] + name_of(seed), "[U:1:1]", "00:01");
    }
    return out;
}

void lookalike_100_names(benchmark::State& state) {
    if (!skeleton("a")) {
        state.SkipWithError("no ICU here");
        return;
    }
    unsigned from = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<Player> players = listing(from += 100, 100);
        state.ResumeTiming();
        NameMarks marks(players);
        benchmark::DoNotOptimize(marks);
    }
}

// Hostile files, argument 1, beside ordinary ones of about the same size, argument 0.
std::vector<Pattern> hostile(int kind, bool bad) {
    std::vector<Pattern> out;
    switch (kind) {
        case 0:  // 20,000 regular expressions of nested quantifiers
            for (unsigned i = 0; i < 20000; ++i) {
                out.push_back({"regex", bad ? "(?:(?:a|aa)+)+(?:(?:b*)*c+)*" + std::to_string(i)
                                            : ordinary_regex(i)});
            }
            break;
        case 1:  // one pattern of 1 MiB, or as much in ordinary patterns
            if (bad) {
                std::string alternation = "(?:";
                for (unsigned i = 0; alternation.size() < (1u << 20); ++i) {
                    alternation += name_of(i) + "|";
                }
                out.push_back({"regex", alternation + "x)"});
            } else {
                std::size_t size = 0;
                for (Pattern& p : ordinary(100000)) {
                    if (size >= (1u << 20)) {
                        break;
                    }
                    size += p.text.size() + 3;
                    out.push_back(std::move(p));
                }
            }
            break;
        case 2:  // 100,000 contains patterns, or as many of all modes
            out = ordinary(100000);
            if (bad) {
                for (Pattern& p : out) {
                    p = {"contains", p.text};
                }
            }
            break;
        default:  // 20,000 regular expressions of Unicode classes, costly to read and compile
            for (unsigned i = 0; i < 20000; ++i) {
                out.push_back(
                    {"regex", bad ? "\\pL{1000}" + std::to_string(i) : ordinary_regex(i)});
            }
            break;
    }
    return out;
}

void hostile_read(benchmark::State& state) {
    const std::string text =
        rules_file(hostile(static_cast<int>(state.range(0)), state.range(1) == 1));
    std::size_t rules = 0;
    for (auto _ : state) {
        RulesRead read = read_rules_file(text, "bench.json");
        rules = read.rules ? read.rules->file().rules.size() : 0;
        benchmark::DoNotOptimize(read);
    }
    state.counters["rules"] = static_cast<double>(rules);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void hostile_match(benchmark::State& state) {
    const std::vector<Pattern> patterns =
        hostile(static_cast<int>(state.range(0)), state.range(1) == 1);
    match_players(state, patterns, true);
}

void hostile_args(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < 4; ++kind) {
        b->Args({kind, 0})->Args({kind, 1});
    }
}

}  // namespace

// A Load of 32 players beside two rules that mark every one of them, with 20,000 marks kept by
// rules before (range(0) = 1; 0: no rules files, the Load alone): the time on the window's
// thread of each Load of the same listing again, and how many times the rule marks were saved.
void load_beside_rule_marks(benchmark::State& state) {
    const bool rules = state.range(0) != 0;
    const bench::Folder folder("rule-marks");
    std::string kept = R"({"players": [)";
    for (int i = 0; i < 20000; ++i) {
        kept += std::string(i ? "," : "") + R"({"steamid": "[U:1:)" + std::to_string(500000 + i) +
                R"(]", "attributes": ["cheater"], "proof": ["rule \"old\", Old rules"]})";
    }
    folder.write("lystrel-rule-marks.json", kept + "]}");
    if (rules) {
        const auto rule = [](const char* description, const char* attribute) {
            return std::string(R"({"description": ")") + description +
                   R"(", "actions": {"mark": [")" + attribute +
                   R"("]}, "triggers": {"username_text_match": {"mode": "starts_with",
                   "patterns": ["Bot"]}}})";
        };
        folder.write("lystrel-lists/rules.json",
                     R"({"file_info": {"title": "Bench rules"}, "rules": [)" +
                         rule("first", "cheater") + "," + rule("second", "suspicious") + "]}");
    }
    std::string listing;
    for (int i = 0; i < 32; ++i) {
        listing += "# " + std::to_string(100 + i) + " \"Bot " + std::to_string(i) +
                   "\" [U:1:" + std::to_string(900000 + i) + "] 00:01\n";
    }
    Handed handed;
    Session session(folder.dir, handed.post());
    session.start(1700000000);
    handed.settle(session);
    // The first Load keeps the marks, in one save; the ones after find them kept.
    const auto first = std::chrono::steady_clock::now();
    session.load(listing, 1700000000);
    state.counters["first_load_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    handed.settle(session);
    const std::filesystem::path file = folder.dir / "lystrel-rule-marks.json";
    std::size_t saves = 0;
    std::int64_t now = 1700000001;
    for (auto _ : state) {
        const safe_file::Stamp before = safe_file::stamp(file);
        const auto start = std::chrono::steady_clock::now();
        session.load(listing, now++);
        const auto took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        state.PauseTiming();
        handed.settle(session);
        saves += safe_file::stamp(file) != before;
        state.ResumeTiming();
    }
    state.counters["saves"] = static_cast<double>(saves);
}

BENCHMARK(load_beside_rule_marks)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(match_32_players)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(read_rules)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(lookalike_100_names)->Unit(benchmark::kMicrosecond);
BENCHMARK(hostile_read)->Apply(hostile_args)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(hostile_match)->Apply(hostile_args)->Unit(benchmark::kMicrosecond);
