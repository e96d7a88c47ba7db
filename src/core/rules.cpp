#include "rules.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <re2/re2.h>
#include <re2/set.h>

#include "legible.h"
#include "seeded_hash.h"
#include "utf8.h"

namespace {

constexpr std::uint32_t NO_RULE = static_cast<std::uint32_t>(-1);

// The text triggers: the name, the Steam name and chat. The avatar is looked up, not matched.
constexpr std::size_t TEXT_KINDS = 3;

const std::optional<TextTrigger>& text_trigger(const Triggers& t, std::size_t kind) {
    return kind == 0 ? t.name : kind == 1 ? t.steam_name : t.chat;
}

const char* member_of(std::size_t kind) {
    return kind == 0   ? "username_text_match"
           : kind == 1 ? "personaname_text_match"
                       : "chatmsg_text_match";
}

RE2::Options options(std::int64_t memory) {
    RE2::Options o;
    o.set_log_errors(false);
    o.set_max_mem(memory);
    // Names and chat may hold a line break; "." in a pattern is any character.
    o.set_dot_nl(true);
    return o;
}

// Words, as the word mode splits a text: runs of letters with their marks, digits and _.
const RE2& word_pattern() {
    static const RE2 word("([\\pL\\pM\\pN_]+)", options(std::int64_t{8} << 20));
    return word;
}

// The pattern as one regular expression that matches what the mode says. Texts are quoted, so
// that one pattern matches with all others in one pass over the text.
std::string regex_of(const TextTrigger& t, std::string_view pattern) {
    std::string out = t.case_sensitive ? "" : "(?i)";
    if (t.mode == TextMode::Regex) {
        return out + "^(?:" + std::string(pattern) + ")$";
    }
    const std::string quoted = RE2::QuoteMeta(re2::StringPiece(pattern.data(), pattern.size()));
    switch (t.mode) {
        case TextMode::Equal:
        case TextMode::Word:  // matched against each word alone
            return out + "^(?:" + quoted + ")$";
        case TextMode::StartsWith:
            return out + "^(?:" + quoted + ")";
        case TextMode::EndsWith:
            return out + "(?:" + quoted + ")$";
        default:
            return out + "(?:" + quoted + ")";
    }
}

// RE2's "invalid escape sequence: \1", its quote of the pattern cut short.
std::string re2_reason(const std::string& error) {
    // RE2 puts its reason, a colon and a space before its quote.
    const std::size_t colon = error.find(':');
    if (colon == std::string::npos || colon + 1 >= error.size() || error[colon + 1] != ' ') {
        return legible::cut(error, legible::NOTE);
    }
    return error.substr(0, colon + 2) + legible::cut(error.substr(colon + 2), legible::EXCERPT);
}

std::string excerpt(std::string_view pattern) {
    return legible::cut(pattern, legible::EXCERPT);
}

// Well-formed UTF-8, so that "." and classes match each character; a text that is already so
// is not copied.
std::string_view well_formed(std::string_view text, std::string& room) {
    if (utf8::is_valid(text)) {
        return text;
    }
    room = utf8::sanitize(text);
    return room;
}

// Patterns of one trigger kind, matched in one pass of RE2's DFA over a text.
struct PatternSet {
    explicit PatternSet(const RE2::Options& o) : set(o, RE2::UNANCHORED), memory(o.max_mem()) {}

    RE2::Set set;
    std::vector<std::uint32_t> rule_of;  // per pattern of the set: the rule it belongs to
    std::vector<std::string> regexes;    // per pattern: to match it alone
    std::int64_t memory;

    // Each pattern alone, made the first time the set runs out of memory. RE2 matching one
    // pattern falls back to a slower engine where its DFA runs out; a set cannot.
    mutable std::once_flag alone_once;
    mutable std::vector<std::unique_ptr<const RE2>> alone;

    // The patterns of the set that match the text.
    void match(std::string_view text, bool one_by_one, std::vector<int>& hits) const {
        hits.clear();
        const re2::StringPiece piece(text.data(), text.size());
        RE2::Set::ErrorInfo error{RE2::Set::kNoError};
        if (!one_by_one && (set.Match(piece, &hits, &error) || error.kind == RE2::Set::kNoError)) {
            return;
        }
        std::call_once(alone_once, [&] {
            alone.reserve(regexes.size());
            for (const std::string& r : regexes) {
                alone.push_back(std::make_unique<const RE2>(r, options(memory)));
            }
        });
        hits.clear();
        for (std::size_t i = 0; i < alone.size(); ++i) {
            if (alone[i]->ok() && RE2::PartialMatch(piece, *alone[i])) {
                hits.push_back(static_cast<int>(i));
            }
        }
    }
};

using Sets = std::vector<std::unique_ptr<PatternSet>>;

// The patterns of one trigger kind.
struct TextIndex {
    Sets whole;  // matched against the text
    Sets words;  // matched against each of its words
};

// A pattern waiting for its set.
struct Pending {
    std::uint32_t rule;
    std::string regex;
    std::string_view pattern;  // as the file has it, for problems
    std::size_t most;          // the most RE2 instructions it may compile to
};

// Reading a Unicode class (\pL, \p{Greek}) costs RE2 about as much as compiling this many
// instructions; "\pL" alone is some 1,200 of them once compiled.
constexpr std::size_t UNICODE_CLASS_WORK = 2000;

// The Unicode classes a regular expression names: \p and \P escapes (counted in \Q...\E too,
// which only errs on the safe side).
std::size_t unicode_classes(std::string_view pattern) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            n += pattern[i + 1] == 'p' || pattern[i + 1] == 'P' ? 1 : 0;
            ++i;
        }
    }
    return n;
}

// A trigger that was true for a player.
struct Hit {
    std::uint32_t rule;
    Targets on;
    std::size_t message;
};

void collect(const Sets& sets, std::string_view text, Target on, std::size_t message,
             bool one_by_one, std::vector<int>& found, std::vector<Hit>& hits) {
    for (const auto& s : sets) {
        s->match(text, one_by_one, found);
        for (const int i : found) {
            const std::uint32_t rule = s->rule_of[static_cast<std::size_t>(i)];
            if (rule != NO_RULE) {
                hits.push_back({rule, bit(on), message});
            }
        }
    }
}

void match_text(const TextIndex& index, std::string_view raw, Target on, std::size_t message,
                bool one_by_one, std::vector<int>& found, std::vector<Hit>& hits) {
    std::string room;
    const std::string_view text = well_formed(raw, room);
    collect(index.whole, text, on, message, one_by_one, found, hits);
    if (index.words.empty()) {
        return;
    }
    re2::StringPiece rest(text.data(), text.size());
    re2::StringPiece word;
    while (RE2::FindAndConsume(&rest, word_pattern(), &word)) {
        collect(index.words, std::string_view(word.data(), word.size()), on, message, one_by_one,
                found, hits);
    }
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The hash in lower case; empty when it is no SHA-1 in hex.
std::string avatar_key(std::string_view hash) {
    if (hash.size() != 40 || !std::all_of(hash.begin(), hash.end(), is_hex)) {
        return {};
    }
    std::string key(hash);
    for (char& c : key) {
        if (c >= 'A' && c <= 'F') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

}  // namespace

struct CompiledRules::Compiled {
    RuleSet file;
    std::vector<Targets> present;  // per rule
    TextIndex texts[TEXT_KINDS];
    SeededMap<std::string, std::vector<std::uint32_t>> avatars;
    bool one_by_one = false;
};

Targets Triggers::present() const {
    Targets t = 0;
    t |= name ? bit(Target::Name) : 0;
    t |= steam_name ? bit(Target::SteamName) : 0;
    t |= avatars ? bit(Target::Avatar) : 0;
    t |= chat ? bit(Target::Chat) : 0;
    return t;
}

CompiledRules::CompiledRules() : compiled(std::make_shared<const Compiled>()) {}

CompiledRules::CompiledRules(std::shared_ptr<const Compiled> compiled)
    : compiled(std::move(compiled)) {}

const RuleSet& CompiledRules::file() const {
    return compiled->file;
}

std::vector<RuleMatch> CompiledRules::match(const PlayerTexts& player) const {
    const Compiled& c = *compiled;
    std::vector<Hit> hits;
    std::vector<int> found;
    match_text(c.texts[0], player.name, Target::Name, 0, c.one_by_one, found, hits);
    if (player.steam_name) {
        match_text(c.texts[1], *player.steam_name, Target::SteamName, 0, c.one_by_one, found, hits);
    }
    if (player.chat) {
        for (std::size_t m = 0; m < player.chat->size(); ++m) {
            match_text(c.texts[2], (*player.chat)[m], Target::Chat, m, c.one_by_one, found, hits);
        }
    }
    if (player.avatar_hash && !c.avatars.empty()) {
        if (const auto it = c.avatars.find(avatar_key(*player.avatar_hash));
            it != c.avatars.end()) {
            for (const std::uint32_t rule : it->second) {
                hits.push_back({rule, bit(Target::Avatar), 0});
            }
        }
    }
    // The hits of each rule together, the first chat message first.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.rule != b.rule ? a.rule < b.rule : a.message < b.message;
    });
    std::vector<RuleMatch> fired;
    for (std::size_t i = 0; i < hits.size();) {
        RuleMatch m;
        m.rule = hits[i].rule;
        bool chat_seen = false;
        for (; i < hits.size() && hits[i].rule == m.rule; ++i) {
            if (hits[i].on == bit(Target::Chat) && !chat_seen) {
                m.chat_message = hits[i].message;
                chat_seen = true;
            }
            m.on |= hits[i].on;
        }
        const Targets present = c.present[m.rule];
        if (c.file.rules[m.rule].triggers.match_any ? m.on != 0 : m.on == present) {
            fired.push_back(m);
        }
    }
    return fired;
}

namespace {

// Builds the sets of one file, within its limits, and says which rules cannot be used.
class Compiler {
  public:
    Compiler(const RuleSet& file, const std::string& file_name, std::vector<Message>& problems,
             const std::atomic<bool>* cancelled, const RuleLimits& limits)
        : refused(file.rules.size(), false),
          file(file),
          file_name(file_name),
          problems(problems),
          cancelled(cancelled),
          limits(limits) {}

    std::vector<bool> refused;  // per rule of the file
    TextIndex texts[TEXT_KINDS];
    SeededMap<std::string, std::vector<std::uint32_t>> avatars;

    bool run() {
        std::vector<Pending> pending[TEXT_KINDS][2];  // per kind: whole, words
        for (std::uint32_t r = 0; r < file.rules.size(); ++r) {
            if (stopped()) {
                return false;
            }
            const Rule& rule = file.rules[r];
            if (rule.triggers.present() == 0) {
                refuse(r, Code::RuleLeftOutNoTrigger);
                continue;
            }
            for (std::size_t kind = 0; kind < TEXT_KINDS && !refused[r]; ++kind) {
                if (const auto& t = text_trigger(rule.triggers, kind)) {
                    add_patterns(r, kind, *t, pending[kind][t->mode == TextMode::Word]);
                }
            }
            if (!refused[r] && rule.triggers.avatars) {
                add_avatars(r, *rule.triggers.avatars);
            }
        }
        for (std::size_t kind = 0; kind < TEXT_KINDS; ++kind) {
            for (const bool words : {false, true}) {
                std::vector<Pending>& list = pending[kind][words];
                // Each set holds patterns of at most the instructions RE2 may compile within
                // its memory (a quarter of it, the rest left for matching); a set RE2 cannot
                // compile all the same is split further.
                const std::size_t set_most =
                    std::max<std::size_t>(static_cast<std::size_t>(limits.set_memory / 32), 1);
                for (std::size_t from = 0; from < list.size();) {
                    std::size_t to = from;
                    for (std::size_t most = 0;
                         to < list.size() && (to == from || most + list[to].most <= set_most);
                         ++to) {
                        most += list[to].most;
                    }
                    if (!build(list, from, to, words ? texts[kind].words : texts[kind].whole)) {
                        return false;
                    }
                    from = to;
                }
            }
        }
        if (over_budget > 0) {
            problems.push_back(Message(Code::ListFileProblem,
                                       {file_name, Message(over_all ? Code::RulesLeftOutOverAll
                                                                    : Code::RulesLeftOutOverFile,
                                                           {over_budget})}));
        }
        return !stopped();
    }

  private:
    bool stopped() const { return cancelled && cancelled->load(std::memory_order_relaxed); }

    // The rule is left out, for the reason the code says: its number, then what more the code
    // has.
    void refuse(std::uint32_t r, Code why, std::vector<Arg> more = {}) {
        if (!refused[r]) {
            refused[r] = true;
            std::vector<Arg> args{std::to_string(file.rules[r].number)};
            args.insert(args.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
            problems.push_back(
                Message(Code::ListFileProblem, {file_name, Message(why, std::move(args))}));
        }
    }

    // Whether the file may spend this much more on compiling; the rule is left out when not.
    bool spend(std::uint32_t r, std::size_t work, bool spent_now = true) {
        const std::size_t in_all =
            limits.spent_in_all ? std::min(*limits.spent_in_all, limits.all_work) : 0;
        const std::size_t left_here = limits.file_work - std::min(spent, limits.file_work);
        const std::size_t left_all =
            limits.spent_in_all ? limits.all_work - in_all : limits.file_work;
        if (work > std::min(left_here, left_all)) {
            if (!refused[r]) {
                refused[r] = true;
                ++over_budget;
                over_all = over_all || work > left_all;
            }
            return false;
        }
        spent += spent_now ? work : 0;
        if (limits.spent_in_all && spent_now) {
            *limits.spent_in_all += work;
        }
        return true;
    }

    void add_patterns(std::uint32_t r, std::size_t kind, const TextTrigger& t,
                      std::vector<Pending>& out) {
        const char* at = member_of(kind);
        if (t.patterns.empty()) {
            refuse(r, Code::RuleLeftOutNoPatterns, {at});
            return;
        }
        const bool anywhere = t.mode == TextMode::Contains || t.mode == TextMode::StartsWith ||
                              t.mode == TextMode::EndsWith;
        const std::size_t first = out.size();
        for (const std::string& raw : t.patterns) {
            std::string room;
            const std::string_view p = well_formed(raw, room);
            if (p.empty() && anywhere) {
                refuse(r, Code::RuleLeftOutEmptyPattern, {at});
                break;
            }
            if (t.mode == TextMode::Word && !RE2::FullMatch(p, word_pattern())) {
                // No word is equal to it: letters, digits and _ alone make one.
                refuse(r, Code::RuleLeftOutNotAWord, {at, excerpt(p)});
                break;
            }
            // What compiling it costs (about one instruction a byte of quoted text), and the
            // most instructions it may make, which decides how many patterns a set takes: four
            // a byte of quoted text ("k" folds to "K" and the Kelvin sign).
            std::size_t cost = 0;
            std::size_t most = 0;
            if (t.mode == TextMode::Regex) {
                // Compiled alone first, within a part of a set's memory: that tells what it
                // costs, and that it cannot close the group it is put in. Reading it costs
                // RE2 in proportion to its text, and much more for each Unicode class.
                if (!spend(r, p.size() / 4 + 8 + UNICODE_CLASS_WORK * unicode_classes(p))) {
                    break;
                }
                const std::int64_t memory = limits.set_memory / 8;
                RE2::Options o = options(memory);
                o.set_case_sensitive(t.case_sensitive);
                const RE2 alone(re2::StringPiece(p.data(), p.size()), o);
                if (alone.error_code() == RE2::ErrorPatternTooLarge) {
                    // It made all the instructions it was allowed before it failed.
                    spend(r, static_cast<std::size_t>(memory / 48));
                    refuse(r, Code::RuleLeftOutTooLarge, {at, excerpt(p)});
                    break;
                }
                if (!alone.ok()) {
                    refuse(r, Code::RuleLeftOutPattern,
                           {at, excerpt(p), re2_reason(alone.error())});
                    break;
                }
                // RE2 takes a literal start apart from the program; a set does not.
                cost = static_cast<std::size_t>(alone.ProgramSize()) + p.size() + 8;
                most = static_cast<std::size_t>(alone.ProgramSize()) + 4 * p.size() + 8;
            } else if (!spend(r, 2 * p.size() + 16, false)) {
                break;  // not even quoted
            }
            std::string regex = regex_of(t, p);
            if (t.mode != TextMode::Regex) {
                cost = regex.size() + 8;
                most = 4 * regex.size() + 8;
            }
            if (!spend(r, cost)) {
                break;
            }
            out.push_back({r, std::move(regex), raw, most});
        }
        if (refused[r]) {
            out.resize(first);
        }
    }

    void add_avatars(std::uint32_t r, const std::vector<std::string>& hashes) {
        if (hashes.empty()) {
            refuse(r, Code::RuleLeftOutNoAvatar);
            return;
        }
        std::vector<std::string> keys;
        for (const std::string& h : hashes) {
            std::string key = avatar_key(h);
            if (key.empty()) {
                refuse(r, Code::RuleLeftOutNotAHash, {excerpt(h)});
                return;
            }
            keys.push_back(std::move(key));
        }
        for (std::string& key : keys) {
            std::vector<std::uint32_t>& rules = avatars[std::move(key)];
            if (rules.empty() || rules.back() != r) {
                rules.push_back(r);
            }
        }
    }

    // The patterns [from, to) in one set, or in as many as RE2 needs to compile them within
    // the set's memory. False once cancelled.
    bool build(const std::vector<Pending>& list, std::size_t from, std::size_t to, Sets& out) {
        if (stopped()) {
            return false;
        }
        std::size_t live = 0;
        for (std::size_t i = from; i < to; ++i) {
            live += refused[list[i].rule] ? 0 : 1;
        }
        if (live == 0) {
            return true;
        }
        if (limits.memory_in_all && *limits.memory_in_all + limits.set_memory > limits.all_memory) {
            // The files read before took the memory all of them may have.
            for (std::size_t i = from; i < to; ++i) {
                if (!refused[list[i].rule]) {
                    refused[list[i].rule] = true;
                    ++over_budget;
                    over_all = true;
                }
            }
            return true;
        }
        auto set = std::make_unique<PatternSet>(options(limits.set_memory));
        for (std::size_t i = from; i < to; ++i) {
            if (refused[list[i].rule]) {
                continue;
            }
            std::string error;
            if (set->set.Add(list[i].regex, &error) < 0) {
                // Only a pattern that RE2 reads alone but not in its place comes here.
                refuse(list[i].rule, Code::RuleLeftOutPatternInSet,
                       {excerpt(list[i].pattern), re2_reason(error)});
                continue;
            }
            set->rule_of.push_back(list[i].rule);
            set->regexes.push_back(list[i].regex);
        }
        if (set->rule_of.empty()) {
            return true;
        }
        if (set->set.Compile()) {
            if (limits.memory_in_all) {
                *limits.memory_in_all += limits.set_memory;
            }
            out.push_back(std::move(set));
            return true;
        }
        if (live == 1) {
            for (std::size_t i = from; i < to; ++i) {
                if (!refused[list[i].rule]) {
                    refuse(list[i].rule, Code::RuleLeftOutTooLargeInSet,
                           {excerpt(list[i].pattern)});
                }
            }
            return true;
        }
        set.reset();
        const std::size_t mid = from + (to - from) / 2;
        return build(list, from, mid, out) && build(list, mid, to, out);
    }

    const RuleSet& file;
    const std::string& file_name;
    std::vector<Message>& problems;
    const std::atomic<bool>* cancelled;
    const RuleLimits& limits;
    std::size_t spent = 0;        // on compiling, in RE2 instructions
    std::size_t over_budget = 0;  // rules left out past file_work
    bool over_all = false;        // some past all_work
};

// The set's rules renumbered to the rules kept; those left out match nothing.
void renumber(Sets& sets, const std::vector<std::uint32_t>& kept_as) {
    for (auto& s : sets) {
        for (std::uint32_t& r : s->rule_of) {
            r = kept_as[r];
        }
    }
}

}  // namespace

std::optional<CompiledRules> compile_rules(RuleSet file, const std::string& file_name,
                                           std::vector<Message>& problems,
                                           const std::atomic<bool>* cancelled,
                                           const RuleLimits& limits) {
    Compiler compiler(file, file_name, problems, cancelled, limits);
    if (!compiler.run()) {
        return std::nullopt;
    }
    auto c = std::make_shared<CompiledRules::Compiled>();
    c->one_by_one = limits.one_by_one;
    std::vector<std::uint32_t> kept_as(file.rules.size(), NO_RULE);
    c->file.title = std::move(file.title);
    c->file.update_url = std::move(file.update_url);
    for (std::size_t r = 0; r < file.rules.size(); ++r) {
        if (!compiler.refused[r]) {
            kept_as[r] = static_cast<std::uint32_t>(c->file.rules.size());
            c->present.push_back(file.rules[r].triggers.present());
            c->file.rules.push_back(std::move(file.rules[r]));
        }
    }
    for (std::size_t kind = 0; kind < TEXT_KINDS; ++kind) {
        renumber(compiler.texts[kind].whole, kept_as);
        renumber(compiler.texts[kind].words, kept_as);
        c->texts[kind] = std::move(compiler.texts[kind]);
    }
    for (auto& [hash, rules] : compiler.avatars) {
        std::vector<std::uint32_t> kept;
        for (const std::uint32_t r : rules) {
            if (kept_as[r] != NO_RULE) {
                kept.push_back(kept_as[r]);
            }
        }
        if (!kept.empty()) {
            c->avatars.emplace(hash, std::move(kept));
        }
    }
    return CompiledRules(std::move(c));
}
