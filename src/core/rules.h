// Rules files: how the community recognises bots by what they look like (their name, Steam
// name, picture or chat) rather than by their account, and the rules compiled to match players
// against. A file's rules are compiled once, on a reading thread, then matched from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "message.h"

// How a text trigger's patterns are compared with a text.
enum class TextMode {
    Equal,       // the whole text
    Contains,    // anywhere in it
    StartsWith,  //
    EndsWith,    //
    Regex,       // a regular expression that matches the whole text
    Word         // one of the text's words: runs of letters (with their marks), digits and _
};

struct TextTrigger {
    TextMode mode = TextMode::Equal;
    std::vector<std::string> patterns;  // any one matching is a match
    bool case_sensitive = false;        // otherwise Unicode case folding (K, K and k alike)
};

// What of a player a trigger looks at: bits of a Targets.
enum class Target : std::uint8_t { Name = 1, SteamName = 2, Avatar = 4, Chat = 8 };
using Targets = std::uint8_t;

constexpr Targets bit(Target t) {
    return static_cast<Targets>(t);
}

struct Triggers {
    std::optional<TextTrigger> name;        // "username_text_match": the name in the game
    std::optional<TextTrigger> steam_name;  // "personaname_text_match"
    std::optional<TextTrigger> chat;        // "chatmsg_text_match": any one chat message
    // "avatar_match": SHA-1 hashes of pictures, 40 hex digits, any case.
    std::optional<std::vector<std::string>> avatars;
    bool match_any = false;  // "mode": "match_any"; otherwise every trigger must be true

    // The triggers present.
    Targets present() const;
};

// Attributes as player lists name them ("cheater", ...), each once.
struct RuleActions {
    std::vector<std::string> mark;            // kept, even once the rule no longer matches
    std::vector<std::string> transient_mark;  // only while the rule matches
    std::vector<std::string> unmark;          // taken away
};

struct Rule {
    std::size_t number = 0;   // its place among the file's rules, from 1
    std::string description;  // why the rule fired, for the user
    Triggers triggers;
    RuleActions actions;
};

struct RuleSet {
    std::string title;  // "file_info"."title", else the file's name
    std::string update_url;
    std::vector<Rule> rules;
};

// What is known of a player. A text that is not at hand yet (no answer from Steam, chat not
// followed) is unknown: its triggers neither fire a rule nor stop one.
struct PlayerTexts {
    std::string_view name;  // always known
    std::optional<std::string_view> steam_name = {};
    std::optional<std::string_view> avatar_hash = {};  // as Steam gives it: 40 hex digits
    // The messages the player sent, once chat is followed (empty: none yet).
    std::optional<std::vector<std::string_view>> chat = {};
};

// Whether what fired a rule of these triggers can be forged: chat can (a message may print a
// line that reads as another player's chat), unless a trigger chat has no part in fired a rule
// that any one trigger fires.
constexpr bool forgeable(bool match_any, Targets on) {
    return (on & bit(Target::Chat)) != 0 &&
           !(match_any && (on & static_cast<Targets>(~bit(Target::Chat))) != 0);
}

// A rule that fired for a player.
struct RuleMatch {
    std::size_t rule = 0;  // in CompiledRules::file().rules
    Targets on = 0;        // the triggers that were true
    // The first of PlayerTexts::chat a chat trigger matched, when `on` has Target::Chat.
    std::size_t chat_message = 0;

    friend bool operator==(const RuleMatch& a, const RuleMatch& b) {
        return a.rule == b.rule && a.on == b.on && a.chat_message == b.chat_message;
    }
};

// Bounds on what one file's patterns may take.
struct RuleLimits {
    // RE2's memory for each set of patterns: its program and its cache of matching states. A
    // regular expression alone may take an eighth of it.
    std::int64_t set_memory = std::int64_t{16} << 20;
    // What compiling all of a file's patterns may cost, in RE2's instructions (a quarter to
    // half a microsecond each): some 100,000 patterns as files write them. The rules past it
    // are left out.
    std::size_t file_work = 4'000'000;
    // The same for all the files of one reading of the folder together, when it counts what
    // they spent in `spent_in_all`: many heavy files cost no more than a few.
    std::size_t all_work = 8'000'000;
    std::size_t* spent_in_all = nullptr;
    // The memory RE2 may take for the sets of all those files together, each set counted at
    // `set_memory`, when `memory_in_all` counts it.
    std::int64_t all_memory = std::int64_t{256} << 20;
    std::int64_t* memory_in_all = nullptr;
    // Every pattern matched alone, as a set that runs out of memory falls back to; slower.
    bool one_by_one = false;
};

// A file's rules, ready to be matched: the ones that can be used, each with its patterns in
// sets that are matched in one pass per text. Copies share the compiled patterns, which are
// only read: matching from several threads at once is safe.
class CompiledRules {
  public:
    CompiledRules();

    // The rules that can be used, in the file's order (Rule::number tells their place).
    const RuleSet& file() const;

    // The rules that fire for a player, in the file's order: with "match_all" when every
    // trigger the rule has is true, with "match_any" when one is; unknown texts are false for
    // the one and wait for the other.
    std::vector<RuleMatch> match(const PlayerTexts& player) const;

  private:
    struct Compiled;
    explicit CompiledRules(std::shared_ptr<const Compiled> compiled);
    friend std::optional<CompiledRules> compile_rules(RuleSet, const std::string&,
                                                      std::vector<Message>&,
                                                      const std::atomic<bool>*, const RuleLimits&);

    std::shared_ptr<const Compiled> compiled;
};

// Compiles a file's rules. A rule that cannot be used (a pattern RE2 refuses, such as a
// back-reference or look-around, or one too large; an avatar that is no hash; an empty pattern
// that would match everyone) is left out with a problem that names the file, the rule and the
// pattern (ListFileProblem: "rules.json: rule 3, "username_text_match": ..."); the others are
// kept, up to the limits. Nothing once `cancelled` holds.
std::optional<CompiledRules> compile_rules(RuleSet file, const std::string& file_name,
                                           std::vector<Message>& problems,
                                           const std::atomic<bool>* cancelled = nullptr,
                                           const RuleLimits& limits = {});
