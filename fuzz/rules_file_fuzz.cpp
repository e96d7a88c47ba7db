// Any bytes as a rules file: what is no rules file says why; the rules read fire only as their
// triggers say, for names made of their own patterns, and the same whether each trigger's
// patterns are matched in one set or one by one. A reading cancelled from the start gives no
// rules, whatever the bytes.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "rules_file.h"

namespace {

// A problem that names the file, and then what is wrong with it.
bool names_the_file(const Message& problem, std::string_view file) {
    return problem.code == Code::ListFileProblem && problem.args.size() == 2 &&
           problem.args[0] == Arg(file) && problem.args[1].kind() == Arg::Kind::Said;
}

// The texts a player is made of: a pattern of the file, or a few made-up ones.
std::vector<std::string> texts_of(const RuleSet& file) {
    std::vector<std::string> texts = {"", "Scout", "Lag-Bot 12", "two\nlines", "\xFF\xFE"};
    for (const Rule& rule : file.rules) {
        for (const auto* t :
             {&rule.triggers.name, &rule.triggers.steam_name, &rule.triggers.chat}) {
            if (*t && !(*t)->patterns.empty() && texts.size() < 64) {
                texts.push_back((*t)->patterns.front());
            }
        }
    }
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::atomic<bool> cancelled{true};
    CHECK(!read_rules_file(text, "rules.json", &cancelled).rules);
    (void)is_rules_file(text);

    // Small sets, so that splitting and refusing are tried on small inputs too.
    RuleLimits limits;
    limits.set_memory = 1 << 20;
    limits.file_work = 200000;
    const RulesRead read = read_rules_file(text, "rules.json", nullptr, limits);
    for (const Message& p : read.problems) {
        CHECK(names_the_file(p, "rules.json"));
    }
    if (!read.rules) {
        CHECK(!read.problems.empty());
        return 0;
    }
    limits.one_by_one = true;
    const RulesRead alone = read_rules_file(text, "rules.json", nullptr, limits);
    CHECK(alone.rules && alone.problems == read.problems);

    const RuleSet& file = read.rules->file();
    const std::vector<std::string> texts = texts_of(file);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& other = texts[(i + 1) % texts.size()];
        for (const bool known : {false, true}) {
            PlayerTexts player{texts[i]};
            if (known) {
                player.steam_name = other;
                player.avatar_hash = "0123456789abcdef0123456789abcdef01234567";
                player.chat = std::vector<std::string_view>{other, texts[i]};
            }
            const std::vector<RuleMatch> fired = read.rules->match(player);
            CHECK(fired == alone.rules->match(player));
            for (std::size_t m = 0; m < fired.size(); ++m) {
                CHECK(fired[m].rule < file.rules.size());
                CHECK(m == 0 || fired[m - 1].rule < fired[m].rule);
                const Triggers& t = file.rules[fired[m].rule].triggers;
                CHECK(fired[m].on != 0 && (fired[m].on & ~t.present()) == 0);
                CHECK(t.match_any || fired[m].on == t.present());
                CHECK(known || (fired[m].on & ~bit(Target::Name)) == 0);
            }
        }
    }
    return 0;
}
