#include "rules_file.h"

#include <algorithm>
#include <utility>

#include "bounded_json.h"
#include "legible.h"
#include "list_file.h"

using bounded_json::json;

namespace {

// Far deeper than the format goes (a rule's avatar hash is the sixth level).
constexpr std::size_t MAX_DEPTH = 32;
// Patterns and avatar hashes a file may hold in all (the largest files in use hold a few
// hundred), and the problems of its rules told one by one.
constexpr std::size_t MAX_PATTERNS = 100000;
constexpr std::size_t MAX_PROBLEMS = 100;

// The members the format names, told apart once per key rather than at every value.
enum class Name {
    Rules,
    FileInfo,
    Title,
    UpdateUrl,
    Description,
    Triggers,
    Actions,
    Username,
    Personaname,
    Chatmsg,
    AvatarMatch,
    AvatarHash,
    // One name serves both the mode of "triggers" and that of a text trigger; the part being read
    // tells them apart.
    Mode,
    Patterns,
    CaseSensitive,
    Mark,
    TransientMark,
    Unmark,
    Other
};

// Keys are compared exactly, case included: "Rules" gives Name::Other and is passed over like an
// unknown member.
Name name_of(std::string_view key) {
    static constexpr std::pair<std::string_view, Name> NAMES[] = {
        {"rules", Name::Rules},
        {"file_info", Name::FileInfo},
        {"title", Name::Title},
        {"update_url", Name::UpdateUrl},
        {"description", Name::Description},
        {"triggers", Name::Triggers},
        {"actions", Name::Actions},
        {"username_text_match", Name::Username},
        {"personaname_text_match", Name::Personaname},
        {"chatmsg_text_match", Name::Chatmsg},
        {"avatar_match", Name::AvatarMatch},
        {"avatar_hash", Name::AvatarHash},
        {"mode", Name::Mode},
        {"patterns", Name::Patterns},
        {"case_sensitive", Name::CaseSensitive},
        {"mark", Name::Mark},
        {"transient_mark", Name::TransientMark},
        {"unmark", Name::Unmark}};
    for (const auto& [text, name] : NAMES) {
        if (key == text) {
            return name;
        }
    }
    return Name::Other;
}

// What a container being read is, as far as the rules are concerned.
enum class Part {
    Top,
    FileInfo,
    Rules,
    Rule,
    Triggers,
    // Shared by the three text triggers; RulesReader::kind_now says which one is open.
    TextMatch,
    Patterns,
    Avatars,
    Avatar,
    Actions,
    // Shared by the three actions' lists; RulesReader::action_now says which one is open.
    Attributes,
    Other
};

// The kinds of value the reader tells apart.
enum class Kind { Object, Array, Text, Boolean, Other };

// A value of the member being read is not of the kind the format wants there.
Code not_of_kind(Kind wanted) {
    switch (wanted) {
        case Kind::Object:
            return Code::RuleNotObjectAt;
        case Kind::Array:
            return Code::RuleNotListAt;
        case Kind::Text:
            return Code::RuleNotTextAt;
        default:
            return Code::RuleNotBooleanAt;
    }
}

// The reverse of name_of, for messages. It needs just the members that can be at fault within a
// rule; one newly expected there must be added here too, or its problems would show an empty pair
// of quotes.
const char* member_name(Name n) {
    static constexpr std::pair<Name, const char*> MEMBERS[] = {
        {Name::Description, "description"},
        {Name::Triggers, "triggers"},
        {Name::Actions, "actions"},
        {Name::Username, "username_text_match"},
        {Name::Personaname, "personaname_text_match"},
        {Name::Chatmsg, "chatmsg_text_match"},
        {Name::AvatarMatch, "avatar_match"},
        {Name::AvatarHash, "avatar_hash"},
        {Name::Mode, "mode"},
        {Name::Patterns, "patterns"},
        {Name::CaseSensitive, "case_sensitive"},
        {Name::Mark, "mark"},
        {Name::TransientMark, "transient_mark"},
        {Name::Unmark, "unmark"}};
    for (const auto& [name, text] : MEMBERS) {
        if (name == n) {
            return text;
        }
    }
    return "";
}

std::string excerpt(std::string_view s) {
    return legible::cut(s, legible::EXCERPT);
}

// Matched exactly, like the keys. The message in text() spells these modes out by hand, so a new
// one has to be added there as well.
constexpr std::pair<std::string_view, TextMode> MODES[] = {{"equal", TextMode::Equal},
                                                           {"contains", TextMode::Contains},
                                                           {"starts_with", TextMode::StartsWith},
                                                           {"ends_with", TextMode::EndsWith},
                                                           {"regex", TextMode::Regex},
                                                           {"word", TextMode::Word}};

// What a value is expected to be where it stands, and the part it opens when a container.
struct Expected {
    // Kind::Other means that nothing is read here: a value of any kind is passed over without a
    // problem.
    Kind kind;
    // Has a meaning only when the kind is Object or Array.
    Part part = Part::Other;
};

// Reads rules straight from the reader's events, each rule as it comes: nothing else of the
// file is built. A rule that cannot be read is read past, its first problem kept.
class RulesReader {
  public:
    // The file name is kept by reference, so the string must outlive the reader; `cancelled` may
    // be null, and is then not looked at.
    RulesReader(const std::string& file, const std::atomic<bool>* cancelled)
        : file(file), cancelled(cancelled) {}

    RuleSet rules;
    std::vector<Message> problems;
    std::size_t problems_more = 0;  // rules left out past the problems told
    Code fatal = Code::None;        // why the file is no rules file at all
    bool too_deep = false;
    // Set as soon as a "rules" list opens, so an empty list still makes a rules file, one with no
    // rules.
    bool has_rules = false;
    bool was_cancelled = false;
    // Keeps what the parser reported where the JSON broke; it has something to tell only when the
    // parser itself failed, not when a handler stopped it.
    bounded_json::Stop stop;

    bool null() {
        scalar(Kind::Other);
        return fatal == Code::None;
    }
    bool boolean(bool v) {
        if (scalar(Kind::Boolean) && here() == Part::TextMatch) {
            trigger().case_sensitive = v;
        }
        return fatal == Code::None;
    }
    bool number_integer(json::number_integer_t) { return null(); }
    bool number_unsigned(json::number_unsigned_t) { return null(); }
    bool number_float(json::number_float_t, const json::string_t&) { return null(); }
    bool string(json::string_t& v) {
        if (scalar(Kind::Text)) {
            text(v);
        }
        return fatal == Code::None;
    }
    bool binary(json::binary_t&) { return true; }
    bool start_object(std::size_t) { return open(Kind::Object); }
    bool start_array(std::size_t) { return open(Kind::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(json::string_t& k) {
        name = name_of(k);
        return true;
    }
    bool parse_error(std::size_t at, const std::string& token,
                     const nlohmann::detail::exception& e) {
        return stop.parse_error(at, token, e);
    }

  private:
    // Other for an empty stack, so that closing the outermost object needs no case of its own.
    Part here() const { return parts.empty() ? Part::Other : parts.back(); }

    // What the value that comes now should be.
    Expected expected() const {
        // The stack's top and the last key decide together. Inside a list the key is stale, and
        // the list parts do not look at it.
        switch (here()) {
            case Part::Top:
                return name == Name::Rules      ? Expected{Kind::Array, Part::Rules}
                       : name == Name::FileInfo ? Expected{Kind::Object, Part::FileInfo}
                                                : Expected{Kind::Other};
            case Part::FileInfo:
                return {name == Name::Title || name == Name::UpdateUrl ? Kind::Text : Kind::Other};
            case Part::Rules:
                return {Kind::Object, Part::Rule};
            case Part::Rule:
                return name == Name::Description ? Expected{Kind::Text}
                       : name == Name::Triggers  ? Expected{Kind::Object, Part::Triggers}
                       : name == Name::Actions   ? Expected{Kind::Object, Part::Actions}
                                                 : Expected{Kind::Other};
            case Part::Triggers:
                return name == Name::Username || name == Name::Personaname || name == Name::Chatmsg
                           ? Expected{Kind::Object, Part::TextMatch}
                       : name == Name::AvatarMatch ? Expected{Kind::Array, Part::Avatars}
                       : name == Name::Mode        ? Expected{Kind::Text}
                                                   : Expected{Kind::Other};
            case Part::TextMatch:
                return name == Name::Mode            ? Expected{Kind::Text}
                       : name == Name::Patterns      ? Expected{Kind::Array, Part::Patterns}
                       : name == Name::CaseSensitive ? Expected{Kind::Boolean}
                                                     : Expected{Kind::Other};
            case Part::Patterns:
            case Part::Attributes:
                return {Kind::Text};
            case Part::Avatars:
                return {Kind::Object, Part::Avatar};
            case Part::Avatar:
                return {name == Name::AvatarHash ? Kind::Text : Kind::Other};
            case Part::Actions:
                return name == Name::Mark || name == Name::TransientMark || name == Name::Unmark
                           ? Expected{Kind::Array, Part::Attributes}
                           : Expected{Kind::Other};
            default:
                return {Kind::Other};
        }
    }

    // Whether a value of this kind is one read where it stands; when the format wants another
    // kind there, the problem it makes.
    bool fits(Kind kind) {
        const Expected want = expected();
        if (want.kind == Kind::Other || want.kind == kind) {
            return want.kind != Kind::Other;
        }
        switch (here()) {
            case Part::Top:
                if (name == Name::Rules) {
                    fatal = Code::RulesNotAList;
                }
                break;
            case Part::FileInfo:
                break;
            case Part::Rules:
                rule_problem(Code::RuleNotAnObject);
                break;
            case Part::Patterns:
            case Part::Attributes:
            case Part::Avatars:
                // Patterns and attributes are texts, avatars objects.
                rule_problem_at(want.kind == Kind::Object ? Code::RuleHoldsNonObject
                                                          : Code::RuleHoldsNonText);
                break;
            default:
                rule_problem_at(not_of_kind(want.kind), true);
                break;
        }
        return false;
    }

    // Whether a value that is no container is read.
    bool scalar(Kind kind) {
        if (skipping > 0) {
            return false;  // inside a member the format does not have
        }
        if (parts.empty()) {
            fatal = Code::RulesNoObject;
            return false;
        }
        const bool fit = fits(kind);
        if (here() == Part::Rules) {
            finish_rule();  // an entry of "rules" that is no object
        }
        return fit;
    }

    bool open(Kind kind) {
        if (cancelled && cancelled->load(std::memory_order_relaxed)) {
            was_cancelled = true;
            return false;
        }
        // What the format does not have is passed over, however deep it goes.
        if (skipping > 0) {
            ++skipping;
            return true;
        }
        if (parts.size() >= MAX_DEPTH) {
            too_deep = true;
            return false;
        }
        if (parts.empty()) {
            if (kind != Kind::Object) {
                fatal = Code::RulesNoObject;
                return false;
            }
            parts.push_back(Part::Top);
            return true;
        }
        Part part = fits(kind) ? expected().part : Part::Other;
        if (fatal != Code::None) {
            return false;
        }
        if (part == Part::Other) {
            skipping = 1;
            return true;
        }
        switch (part) {
            case Part::Rules:
                has_rules = true;
                break;
            case Part::Rule:
                rule = Rule{};
                rule.number = index + 1;
                problem.reset();
                break;
            case Part::TextMatch:
                kind_now = name;
                trigger() = TextTrigger{};
                mode_seen = false;
                patterns_seen = false;
                break;
            case Part::Patterns:
                trigger().patterns.clear();
                patterns_seen = true;
                break;
            case Part::Avatars:
                rule.triggers.avatars.emplace();
                break;
            case Part::Avatar:
                hash_seen = false;
                break;
            case Part::Triggers:
                triggers_seen = true;
                break;
            case Part::Actions:
                actions_seen = true;
                break;
            case Part::Attributes:
                action_now = name;
                attributes().clear();
                break;
            default:
                break;
        }
        parts.push_back(part);
        return true;
    }

    bool close() {
        if (skipping > 0) {
            if (--skipping == 0 && here() == Part::Rules) {
                finish_rule();  // an entry of "rules" that is no object
            }
            return true;
        }
        const Part part = parts.back();
        if (part == Part::TextMatch) {
            if (!mode_seen) {
                rule_problem_at(Code::RuleNoMode);
            } else if (!patterns_seen) {
                rule_problem_at(Code::RuleNoPatterns);
            }
        } else if (part == Part::Avatar && !hash_seen) {
            rule_problem_at(Code::RuleAvatarNoHash);
        }
        parts.pop_back();
        if (part == Part::Rule) {
            finish_rule();
        } else if (here() == Part::Rules) {
            finish_rule();  // an entry of "rules" that is no object
        }
        return true;
    }

    void text(std::string_view v) {
        switch (here()) {
            case Part::FileInfo:
                if (name == Name::Title && !v.empty()) {
                    rules.title = std::string(v);
                } else if (name == Name::UpdateUrl) {
                    rules.update_url = std::string(v);
                }
                break;
            case Part::Rule:
                rule.description = std::string(v);
                description_seen = true;
                break;
            case Part::Triggers:
                if (v == "match_any" || v == "match_all") {
                    rule.triggers.match_any = v == "match_any";
                } else {
                    rule_problem_at(Code::RuleNoTriggersMode, true, {excerpt(v)});
                }
                break;
            case Part::TextMatch: {
                const auto* mode = std::find_if(std::begin(MODES), std::end(MODES),
                                                [&](const auto& m) { return m.first == v; });
                if (mode == std::end(MODES)) {
                    rule_problem_at(Code::RuleNoTextMode, true, {excerpt(v)});
                } else {
                    trigger().mode = mode->second;
                    mode_seen = true;
                }
                break;
            }
            case Part::Patterns:
                // Far beyond any file in use; each is kept, so their number is bounded.
                if (++patterns_in_file > MAX_PATTERNS) {
                    rule_problem_at(Code::RuleTooManyPatterns, false, {MAX_PATTERNS});
                    break;
                }
                trigger().patterns.emplace_back(v);
                break;
            case Part::Avatar:
                if (++patterns_in_file > MAX_PATTERNS) {
                    rule_problem_at(Code::RuleTooManyPatterns, false, {MAX_PATTERNS});
                    break;
                }
                rule.triggers.avatars->emplace_back(v);
                hash_seen = true;
                break;
            case Part::Attributes: {
                // What a rule marks is kept in a file of marks for every player it fires on:
                // only the format's attributes, so that no rule can make each of them large.
                if (v != CHEATER && v != SUSPICIOUS && v != EXPLOITER && v != RACIST) {
                    rule_problem_at(Code::RuleNoAttribute, false, {excerpt(v.substr(0, 32))});
                    break;
                }
                std::vector<std::string>& list = attributes();
                if (std::find(list.begin(), list.end(), v) != list.end()) {
                    break;
                }
                if (list.size() == MAX_ATTRIBUTES) {
                    rule_problem_at(Code::RuleTooManyAttributes, false, {MAX_ATTRIBUTES});
                    break;
                }
                list.emplace_back(v);
                break;
            }
            default:
                break;
        }
    }

    // Chat is what remains: a TextMatch part opens for these three keys only.
    std::optional<TextTrigger>& trigger_slot() {
        return kind_now == Name::Username      ? rule.triggers.name
               : kind_now == Name::Personaname ? rule.triggers.steam_name
                                               : rule.triggers.chat;
    }
    // Makes the trigger on first use, so callers need not ask whether it is there.
    TextTrigger& trigger() {
        std::optional<TextTrigger>& slot = trigger_slot();
        if (!slot) {
            slot.emplace();
        }
        return *slot;
    }

    // Returns the rule's own list, so clearing or adding through the reference changes the rule
    // being read.
    std::vector<std::string>& attributes() {
        return action_now == Name::Mark            ? rule.actions.mark
               : action_now == Name::TransientMark ? rule.actions.transient_mark
                                                   : rule.actions.unmark;
    }

    // Where a value stands within its rule: "triggers"."username_text_match", and with
    // `with_key` the member being read ("mode").
    std::string place(bool with_key) const {
        std::string out;
        const auto add = [&](std::string_view member) {
            out += (out.empty() ? "\"" : ".\"") + std::string(member) + "\"";
        };
        // Top, Rules, Rule and Avatar add nothing, since the message already gives the rule's
        // number. With "mode" read inside a name trigger, the result is
        // "triggers"."username_text_match"."mode".
        for (const Part p : parts) {
            switch (p) {
                case Part::Triggers:
                    add("triggers");
                    break;
                case Part::TextMatch:
                    add(member_name(kind_now));
                    break;
                case Part::Patterns:
                    add("patterns");
                    break;
                case Part::Avatars:
                    add("avatar_match");
                    break;
                case Part::Actions:
                    add("actions");
                    break;
                case Part::Attributes:
                    add(member_name(action_now));
                    break;
                default:
                    break;
            }
        }
        if (with_key) {
            add(member_name(name));
        }
        return out;
    }

    // The first problem of the rule being read, which is then left out: "rules.json: rule 3
    // has no "description"".
    void rule_problem(Code code) {
        if (!problem) {
            problem =
                Message(Code::ListFileProblem, {file, Message(code, {std::to_string(index + 1)})});
        }
    }
    // The same of a value within the rule, at its place: "rules.json: rule 3,
    // "triggers"."username_text_match" has no "mode"", and with `at_key` the member being read
    // ("triggers"."mode").
    void rule_problem_at(Code code, bool at_key = false, std::vector<Arg> more = {}) {
        if (problem) {
            return;
        }
        std::vector<Arg> args{std::to_string(index + 1), place(at_key)};
        args.insert(args.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
        problem = Message(Code::ListFileProblem, {file, Message(code, std::move(args))});
    }

    void finish_rule() {
        if (rule.triggers.present() == 0) {
            rule_problem(triggers_seen ? Code::RuleNoKnownTrigger : Code::RuleNoTriggers);
        }
        // The format asks for both: the description is what the user is shown of why.
        if (!description_seen) {
            rule_problem(Code::RuleNoDescription);
        }
        if (!actions_seen) {
            rule_problem(Code::RuleNoActions);
        }
        if (problem) {
            // A few are told; the rest only counted.
            if (problems.size() < MAX_PROBLEMS) {
                problems.push_back(std::move(*problem));
            } else {
                ++problems_more;
            }
        } else {
            rules.rules.push_back(std::move(rule));
        }
        problem.reset();
        rule = Rule{};
        triggers_seen = false;
        description_seen = false;
        actions_seen = false;
        ++index;
    }

    const std::string& file;
    const std::atomic<bool>* cancelled;
    std::vector<Part> parts;
    Name name = Name::Other;        // the key whose value comes next
    Name kind_now = Name::Other;    // the text trigger being read
    Name action_now = Name::Other;  // the action being read
    std::size_t index = 0;          // rules read so far
    std::size_t skipping = 0;       // how deep inside a member the format does not have
    bool description_seen = false;
    bool actions_seen = false;
    std::size_t patterns_in_file = 0;
    Rule rule;
    std::optional<Message> problem;
    bool mode_seen = false;
    bool patterns_seen = false;
    bool hash_seen = false;
    bool triggers_seen = false;
};

// Looks only at the top level's keys, and stops at "players".
struct TopKeys {
    std::size_t depth = 0;
    bool rules = false;
    bool players = false;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    // Only the top level's keys count: what is nested in them, however deep, is passed over.
    bool start_object(std::size_t) {
        ++depth;
        return true;
    }
    bool start_array(std::size_t) { return depth++ > 0; }
    bool end_object() {
        --depth;
        return true;
    }
    bool end_array() {
        --depth;
        return true;
    }
    bool key(json::string_t& k) {
        if (depth == 1) {
            rules = rules || k == "rules";
            players = players || k == "players";
        }
        return !players;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }
};

}  // namespace

bool is_rules_file(std::string_view text) {
    std::string room;
    const bounded_json::Untrusted in = bounded_json::untrusted(text, &room);
    TopKeys keys;
    // What comes before a NUL byte is looked at.
    json::sax_parse(in.readable.begin(), in.readable.end(), &keys);
    return keys.rules && !keys.players;
}

RulesParse parse_rules_file(std::string_view text, const std::string& file_name,
                            const std::atomic<bool>* cancelled) {
    RulesParse result;
    // Read up to a NUL byte, so that the rules before it are kept; a byte that is not UTF-8 is
    // read as U+FFFD.
    std::string room;
    const bounded_json::Untrusted in = bounded_json::untrusted(text, &room);
    RulesReader reader(file_name, cancelled);
    const bool read = json::sax_parse(in.readable.begin(), in.readable.end(), &reader);
    if (reader.was_cancelled) {
        return result;
    }
    result.problems = std::move(reader.problems);
    if (reader.problems_more > 0) {
        result.problems.push_back(
            Message(Code::ListFileProblem,
                    {file_name, Message(Code::RulesMoreUnread, {reader.problems_more})}));
    }
    Message why;
    if (reader.fatal != Code::None) {
        why = Message(reader.fatal);
    } else if (in.nul) {
        const bounded_json::Error e = bounded_json::error_at(in.readable, in.readable.size(), {});
        why = json_stopped_at(e.line, e.column, Message(Code::ListNulByte));
    } else if (reader.too_deep) {
        why = Message(Code::ListTooDeep, {MAX_DEPTH});
    } else if (!read) {
        const bounded_json::Error e = bounded_json::error_of(in.readable, reader.stop);
        why = json_stopped_at(e.line, e.column, e.what);
    } else if (!reader.has_rules) {
        why = Message(Code::RulesNoRules);
    }
    if (!why.empty()) {
        result.problems.insert(result.problems.begin(),
                               Message(Code::ListFileProblem, {file_name, std::move(why)}));
    }
    const bool fatal = reader.fatal != Code::None;
    result.whole = read && !in.nul && !reader.too_deep && !fatal;
    // A file that breaks off keeps the rules read before.
    if (reader.has_rules && !fatal) {
        result.file = std::move(reader.rules);
        if (result.file->title.empty()) {
            result.file->title = file_name;
        }
    }
    return result;
}

RulesRead read_rules_file(std::string_view text, const std::string& file_name,
                          const std::atomic<bool>* cancelled, const RuleLimits& limits) {
    RulesParse parse = parse_rules_file(text, file_name, cancelled);
    RulesRead result;
    result.problems = std::move(parse.problems);
    result.whole = parse.whole;
    if (parse.file) {
        result.rules =
            compile_rules(std::move(*parse.file), file_name, result.problems, cancelled, limits);
    }
    return result;
}
