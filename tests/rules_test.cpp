// Rules files as their authors mean them, matched against players made up for them; read
// tolerantly, rule by rule.
#include "rules.h"
#include "rules_file.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::string_literals;

// Made-up bot rules, one of each kind real files hold.
const std::string RULES = R"({
  "$schema": "https://raw.githubusercontent.com/PazerOP/tf2_bot_detector/master/schemas/v3/rules.schema.json",
  "file_info": {"authors": ["someone"], "title": "Made-up rules",
                "update_url": "https://example.invalid/rules.json"},
  "version": 2,
  "rules": [
    {"description": "numbered lag bots",
     "triggers": {"username_text_match": {"mode": "regex", "patterns": ["Lag-Bot \\d+"]}},
     "actions": {"mark": ["cheater"]}},
    {"description": "bot advert",
     "triggers": {"username_text_match": {"mode": "contains", "case_sensitive": true,
                                          "patterns": ["example.invalid/bots"]}},
     "actions": {"transient_mark": ["cheater"]}},
    {"description": "known bot names, any case",
     "triggers": {"username_text_match": {"mode": "equal",
                                          "patterns": ["kitty", "бот", "ΟΔΥΣΣΕΥΣ"]}},
     "actions": {"transient_mark": ["suspicious"]}},
    {"description": "name stealer mark",
     "triggers": {"username_text_match": {"mode": "ends_with", "patterns": ["\u200f"]}},
     "actions": {"transient_mark": ["suspicious"]}},
    {"description": "cheat advert in chat",
     "triggers": {"chatmsg_text_match": {"mode": "word", "patterns": ["cheats"]}},
     "actions": {"mark": ["cheater"], "unmark": ["suspicious"]}},
    {"description": "bot picture and a starting tag",
     "triggers": {"mode": "match_all",
                  "avatar_match": [{"avatar_hash": "0123456789ABCDEF0123456789abcdef01234567"}],
                  "personaname_text_match": {"mode": "starts_with", "patterns": ["[BOT]"]}},
     "actions": {"mark": ["cheater"]}},
    {"description": "bot picture or a line break",
     "triggers": {"mode": "match_any",
                  "avatar_match": [{"avatar_hash": "0123456789abcdef0123456789abcdef01234567"}],
                  "username_text_match": {"mode": "contains", "patterns": ["\n"]}},
     "actions": {"transient_mark": ["cheater"]}}
  ]
})";

// Its letter case differs from both hashes in RULES, so each match on it also shows that hashes
// are compared without regard to case.
constexpr const char* BOT_AVATAR = "0123456789abcdef0123456789ABCDEF01234567";

// A problem of the file, as the reading or the compiling tells it: the file's name first.
Message in_file(const char* file, Code code, std::vector<Arg> args = {}) {
    // The problem itself is nested as the second argument of ListFileProblem. Tests that look
    // inside therefore find the file's name in args[0] and the actual problem in args[1].
    return Message(Code::ListFileProblem, {file, Message(code, std::move(args))});
}

// Reads and compiles in one go. Without `problems` the text is expected to give none, and any that
// come fail the test; with it, they replace what the vector held and the caller checks them.
CompiledRules compiled(const std::string& text, std::vector<Message>* problems = nullptr,
                       const RuleLimits& limits = {}) {
    RulesRead read = read_rules_file(text, "rules.json", nullptr, limits);
    if (problems) {
        *problems = read.problems;
    } else {
        EXPECT_EQ(read.problems, std::vector<Message>{});
    }
    // A file that gave no rules becomes an empty set, so the test goes on and fails at its own
    // expectations instead of reading an empty optional.
    return read.rules.value_or(CompiledRules());
}

// The descriptions of the rules that fire.
std::vector<std::string> fired(const CompiledRules& rules, const PlayerTexts& player) {
    // RuleMatch::rule is an index into the kept rules, not the rule's number in its file; the two
    // part ways once a rule has been left out. Descriptions come in the order match gives them,
    // and the tests compare that order too.
    std::vector<std::string> out;
    for (const RuleMatch& m : rules.match(player)) {
        out.push_back(rules.file().rules[m.rule].description);
    }
    return out;
}

// One player's name, with the descriptions of the rules it should fire; an empty list means that
// none may.
struct NameCase {
    std::string name;
    std::vector<std::string> fired;
};

TEST(Rules, NamesAsTheAuthorsMeantThem) {
    const CompiledRules rules = compiled(RULES);
    // Had one of the seven rules been left out, the cases that expect nothing to fire could pass
    // for the wrong reason, so the test stops here.
    ASSERT_EQ(rules.file().rules.size(), 7u);
    EXPECT_EQ(rules.file().title, "Made-up rules");
    EXPECT_EQ(rules.file().update_url, "https://example.invalid/rules.json");
    const NameCase cases[] = {
        {"Lag-Bot 12", {"numbered lag bots"}},
        // The regex must match the whole name.
        {"Lag-Bot 12 (not a bot)", {}},
        {"my Lag-Bot 12", {}},
        {"lag-bot 12", {"numbered lag bots"}},
        {"free hats at example.invalid/bots now", {"bot advert"}},
        {"EXAMPLE.INVALID/BOTS", {}},  // that one is case-sensitive
        {"Kitty", {"known bot names, any case"}},
        {"\xE2\x84\xAAitty", {"known bot names, any case"}},  // a Kelvin sign
        {"Kitty2", {}},
        {"\xD0\x91\xD0\x9E\xD0\xA2", {"known bot names, any case"}},          // БОТ
        {"\xCE\xBF\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x85\xCF\x82",  // οδυσσευς
         {"known bot names, any case"}},
        {"Scout\xE2\x80\x8F", {"name stealer mark"}},
        {"Sc\xE2\x80\x8Fout", {}},
        {"Scout", {}},
        {"two\nlines", {"bot picture or a line break"}},
        // Bytes that are not UTF-8 are one character each, as "." sees them.
        {"Lag-Bot 1\xFF", {}},
        {"Kitty\xFF", {}},
    };
    for (const NameCase& c : cases) {
        // Only the name is given; the Steam name and the picture stay unknown. The match_all rule
        // can't fire then, while the match_any rule still can, through the line break in
        // "two\nlines".
        EXPECT_EQ(fired(rules, {c.name}), c.fired) << c.name;
    }
}

// The second and third messages both hold the word; the match names the first of them, index 1
// counted from zero. "CHEATS" matches because the rule does not ask for case.
TEST(Rules, ChatWordsAndWhichMessage) {
    const CompiledRules rules = compiled(RULES);
    const std::vector<std::string_view> messages = {"gg", "get CHEATS at example", "cheats!"};
    PlayerTexts player{"Scout"};
    player.chat = messages;
    const std::vector<RuleMatch> m = rules.match(player);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(rules.file().rules[m[0].rule].description, "cheat advert in chat");
    EXPECT_EQ(m[0].on, bit(Target::Chat));
    EXPECT_EQ(m[0].chat_message, 1u);
    // The word has to stand alone: "cheatsheet" runs on after "cheat", the underscore in
    // "no_cheats" counts as part of the word, and "cheat s" breaks it in two.
    for (const std::string_view miss : {"cheatsheet", "no_cheats", "cheat s"}) {
        player.chat = std::vector<std::string_view>{miss};
        EXPECT_EQ(fired(rules, player), std::vector<std::string>{}) << miss;
    }
}

// Each trigger present is true, false or unknown; unknown neither fires a rule nor stops one.
struct LogicCase {
    // An empty optional means that the text is not known, which differs from a known text that
    // fails to match. on_last is looked at only if some rule fired, so cases with none leave it at
    // 0.
    const char* what;
    std::optional<std::string_view> steam_name;
    std::optional<std::string_view> avatar;
    std::string name;
    std::vector<std::string> fired;
    Targets on_last = 0;  // what the last rule fired fired on
};

// GoogleTest finds this by the argument's type and prints the case's description in place of the
// bytes of the struct.
void PrintTo(const LogicCase& c, std::ostream* os) {
    *os << c.what;
}

class ThreeValued : public testing::TestWithParam<LogicCase> {};

TEST_P(ThreeValued, BothModes) {
    const LogicCase& c = GetParam();
    // Static, so the rules are compiled once and shared by the cases that run in this process;
    // matching goes through a const object and leaves them as they were.
    static const CompiledRules rules = compiled(RULES);
    PlayerTexts player{c.name, c.steam_name, c.avatar};
    EXPECT_EQ(fired(rules, player), c.fired);
    const std::vector<RuleMatch> m = rules.match(player);
    // The last match is the "bot picture or a line break" rule in every case here that fires, as
    // it comes last in RULES. What the match_all rule fired on is therefore not compared.
    if (!m.empty()) {
        EXPECT_EQ(m.back().on, c.on_last);
    }
}

// In the first case the Steam name "[BOT] x" is true and the picture unknown, so match_all stays
// unknown; for match_any the picture is unknown and the name "x" has no line break, so it does not
// fire either. Once the picture is known to match, match_any fires on it even with the Steam name
// unknown. With "a\nb" and the picture both triggers hold, and the match carries both bits, not
// just the first found.
INSTANTIATE_TEST_SUITE_P(
    Rules, ThreeValued,
    testing::Values(
        LogicCase{"match_all waits for the picture", "[BOT] x", std::nullopt, "x", {}},
        LogicCase{"match_all waits for the Steam name",
                  std::nullopt,
                  BOT_AVATAR,
                  "x",
                  {"bot picture or a line break"},
                  bit(Target::Avatar)},
        LogicCase{"match_all fires when both are true",
                  "[BOT] x",
                  BOT_AVATAR,
                  "x",
                  {"bot picture and a starting tag", "bot picture or a line break"},
                  bit(Target::Avatar)},
        LogicCase{"match_all stops at one false",
                  "x [BOT]",
                  BOT_AVATAR,
                  "x",
                  {"bot picture or a line break"},
                  bit(Target::Avatar)},
        LogicCase{"match_any fires on the name alone offline",
                  std::nullopt,
                  std::nullopt,
                  "a\nb",
                  {"bot picture or a line break"},
                  bit(Target::Name)},
        LogicCase{"match_any says what it fired on",
                  std::nullopt,
                  BOT_AVATAR,
                  "a\nb",
                  {"bot picture or a line break"},
                  static_cast<Targets>(bit(Target::Name) | bit(Target::Avatar))},
        LogicCase{
            "match_any false on both", "x", "ffffffffffffffffffffffffffffffffffffffff", "x", {}}));

// The smallest file that holds these rules: each is JSON text put in as it is, so a test can pass
// a broken rule as easily as a good one. An empty list gives {"rules": []}.
std::string file_of(const std::vector<std::string>& rules) {
    std::string text = R"({"rules": [)";
    for (std::size_t i = 0; i < rules.size(); ++i) {
        text += (i ? "," : "") + rules[i];
    }
    return text + "]}";
}

// `pattern` is raw JSON with its quotes, not a bare string. That lets a caller put in several
// patterns, as "x", "(b)\\1t", or a value that is no text, as "b", 5. Backslashes need JSON's own
// escaping.
std::string name_rule(const std::string& description, const std::string& mode,
                      const std::string& pattern) {
    return R"({"description": ")" + description +
           R"(", "triggers": {"username_text_match": {"mode": ")" + mode + R"(", "patterns": [)" +
           pattern + R"(]}}, "actions": {"mark": ["cheater"]}})";
}

// Members the format does not have are passed over at any depth: before "rules", in a rule,
// forty levels deep; and the rules after them are read, as is_rules_file tells the file.
TEST(Rules, UnknownMembersArePassedOverAtAnyDepth) {
    // Builds from the inside out: 1, then [1], then {"x": [1]}, and so on for forty layers of
    // lists and objects in turn, so passing over has to handle both kinds nested in each other.
    std::string deep = "1";
    for (int i = 0; i < 40; ++i) {
        deep = (i % 2 ? R"({"x": )" + deep + "}" : "[" + deep + "]");
    }
    std::string rule_with = name_rule("two", "equal", R"("bot")");
    // Position 1 is just after the rule's opening brace, so the unknown member comes before the
    // description, triggers and actions that still have to be read.
    rule_with.insert(1, R"("extra": )" + deep + ", ");
    const std::string text = R"({"first": )" + deep + R"(, "rules": [)" +
                             name_rule("one", "equal", R"("bot")") + "," + rule_with + "]}";
    // The deep value stands before "rules", so this also has to get past it to find the member
    // that decides.
    EXPECT_TRUE(is_rules_file(text));
    const CompiledRules rules = compiled(text);
    EXPECT_EQ(fired(rules, {"bot"}), (std::vector<std::string>{"one", "two"}));
}

// What a rules file holds is bounded as it is read: the problems of its rules told one by one
// are a few, the rest counted; its patterns are at most 100,000.
TEST(Rules, WhatAFileHoldsIsBoundedAsItIsRead) {
    std::string broken = R"({"rules": [)";
    // Each {} is a rule with a problem of its own. Of the 5000, 100 are told singly and one last
    // message counts the other 4900, which makes 101.
    for (int i = 0; i < 5000; ++i) {
        broken += std::string(i ? "," : "") + "{}";
    }
    const RulesParse many = parse_rules_file(broken + "]}", "f.json");
    ASSERT_EQ(many.problems.size(), 101u);
    EXPECT_EQ(many.problems.back(), in_file("f.json", Code::RulesMoreUnread, {4900}));

    std::string patterns;
    // The loop runs to 100000 inclusive, so it writes 100001 patterns, one more than the limit.
    for (int i = 0; i <= 100000; ++i) {
        patterns += std::string(i ? "," : "") + "\"p\"";
    }
    // Calls the parser alone, without compiling: the limit has to act while the list is read. The
    // patterns are alike and valid, so their number is the one thing to complain of.
    const RulesParse big =
        parse_rules_file(file_of({R"({"description": "a", "actions": {"mark": ["cheater"]},
                    "triggers": {"username_text_match": {"mode": "equal", "patterns": [)" +
                                  patterns + "]}}}"}),
                         "f.json");
    ASSERT_EQ(big.problems.size(), 1u);
    EXPECT_EQ(big.problems[0],
              in_file("f.json", Code::RuleTooManyPatterns,
                      {"1", R"("triggers"."username_text_match"."patterns")", 100000}));
}

// What chat fired can be forged; a rule that any trigger fires, fired by the name too, is not.
TEST(Rules, ChatAloneIsForgeable) {
    const Targets name = bit(Target::Name);
    const Targets chat = bit(Target::Chat);
    // The question is whether the rule would still have fired without the chat. With name and chat
    // under match_any it would, by the name, so it is not forgeable; under match_all it needed
    // both, so a message someone else caused could have decided it. With chat alone the mode makes
    // no difference.
    const struct {
        bool match_any;
        Targets on;
        bool forged;
    } cases[] = {
        {true, chat, true},
        {false, chat, true},
        {true, name | chat, false},
        {false, name | chat, true},
        {true, name, false},
        {false, name, false},
        {true, bit(Target::Avatar) | chat, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(forgeable(c.match_any, c.on), c.forged)
            << c.match_any << " " << static_cast<int>(c.on);
    }
}

// Texts that are not UTF-8 are matched with each odd byte a U+FFFD, which "." matches.
TEST(Rules, IllFormedTexts) {
    // One rule for each way a broken byte can matter: matched by a wildcard, compared as U+FFFD
    // itself, and standing before the text that is sought.
    const CompiledRules rules = compiled(file_of({name_rule("dot", "regex", R"("a.b")"),
                                                  name_rule("replaced", "equal", "\"x\uFFFDy\""),
                                                  name_rule("after", "contains", R"("tail")")}));
    // The literal is split because a hex escape takes in every hex digit that follows: "\xFFb"
    // would be read as one escape.
    EXPECT_EQ(fired(rules, {"a\xFF"
                            "b"}),
              std::vector<std::string>{"dot"});
    // \xC3 opens a two-byte character, but y can't continue it. Only the \xC3 is replaced and the
    // y is kept, which gives the x, U+FFFD, y of the pattern.
    EXPECT_EQ(fired(rules, {"x\xC3y"}), std::vector<std::string>{"replaced"});
    EXPECT_EQ(fired(rules, {"\xF0\x9F tail"}), std::vector<std::string>{"after"});
}

// A rule that must be refused, with the single problem it should give. The file's name and the
// rule's number are added by the test, so `more` holds just the arguments that follow them.
struct RefusedCase {
    const char* what;
    std::string rule;            // the second of three
    Code problem;                // the one problem, of rule 2 of rules.json
    std::vector<Arg> more = {};  // its arguments after the rule's number
};

// Prints the short description; the rule's own text runs to a megabyte in one case.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.what;
}

class LeftOut : public testing::TestWithParam<RefusedCase> {};

// A rule that cannot be read or used is named once and left out; the others work.
TEST_P(LeftOut, TheOthersWork) {
    const RefusedCase& c = GetParam();
    std::vector<Message> problems;
    // The bad rule stands between two good ones, so the test shows that reading goes on after it
    // and that what came before is kept. The name "bot" fires both neighbours, one by equality and
    // one by the regex bo+t.
    const CompiledRules rules = compiled(file_of({name_rule("one", "equal", R"("bot")"), c.rule,
                                                  name_rule("three", "regex", R"("bo+t")")}),
                                         &problems);
    // The rule's number, counted from 1 in the file and passed as text, comes first in every one
    // of these messages.
    std::vector<Arg> args{"2"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    EXPECT_EQ(problems, std::vector<Message>{in_file("rules.json", c.problem, args)});
    EXPECT_EQ(fired(rules, {"bot"}), (std::vector<std::string>{"one", "three"}));
    // The refused rule takes no place in the list, yet the kept ones hold on to their numbers from
    // the file: index 1 is rule 3. Messages about a rule should use the number, lookups the index.
    ASSERT_EQ(rules.file().rules.size(), 2u);
    EXPECT_EQ(rules.file().rules[1].number, 3u);
}

// Exactly one problem is expected even where a rule has several: the one whose patterns are no
// list also lacks a description and actions, and only the patterns are told. The bad attribute in
// "mark" is likewise told before the missing description. One bad pattern takes the whole rule
// with it, as "x" beside the back-reference shows. "x)|(b" has to be checked as it stands, since
// putting it in a group would make it valid. An empty avatar_match is accepted as a trigger, which
// lets the later cases reach their own problem. The megabyte attribute is told by its first 32
// characters.
INSTANTIATE_TEST_SUITE_P(
    Rules, LeftOut,
    testing::Values(
        RefusedCase{"back-reference",
                    name_rule("two", "regex", R"("x", "(b)\\1t")"),
                    Code::RuleLeftOutPattern,
                    {"username_text_match", R"((b)\1t)", R"(invalid escape sequence: \1)"}},
        RefusedCase{"look-ahead",
                    name_rule("two", "regex", R"("(?=bot)bot")"),
                    Code::RuleLeftOutPattern,
                    {"username_text_match", "(?=bot)bot", "invalid perl operator: (?="}},
        RefusedCase{"a regex that would close its group",
                    name_rule("two", "regex", R"("x)|(b")"),
                    Code::RuleLeftOutPattern,
                    {"username_text_match", "x)|(b", "unexpected ): x)|(b"}},
        RefusedCase{"an empty contains pattern",
                    name_rule("two", "contains", R"("")"),
                    Code::RuleLeftOutEmptyPattern,
                    {"username_text_match"}},
        RefusedCase{"a word pattern of two words",
                    name_rule("two", "word", R"("b t")"),
                    Code::RuleLeftOutNotAWord,
                    {"username_text_match", "b t"}},
        RefusedCase{"an avatar that is no hash",
                    R"({"description": "two", "actions": {"mark": ["cheater"]},
                        "triggers": {"avatar_match": [{"avatar_hash": "0123"}]}})",
                    Code::RuleLeftOutNotAHash,
                    {"0123"}},
        RefusedCase{"an unknown mode",
                    name_rule("two", "fuzzy", R"("b")"),
                    Code::RuleNoTextMode,
                    {R"("triggers"."username_text_match"."mode")", "fuzzy"}},
        RefusedCase{"patterns that are no list",
                    R"({"triggers": {"username_text_match": {"mode": "equal", "patterns": "b"}}})",
                    Code::RuleNotListAt,
                    {R"("triggers"."username_text_match"."patterns")"}},
        RefusedCase{"a pattern that is no text",
                    name_rule("two", "equal", R"("b", 5)"),
                    Code::RuleHoldsNonText,
                    {R"("triggers"."username_text_match"."patterns")"}},
        RefusedCase{"no mode",
                    R"({"triggers": {"username_text_match": {"patterns": ["b"]}}})",
                    Code::RuleNoMode,
                    {R"("triggers"."username_text_match")"}},
        RefusedCase{"case_sensitive as text",
                    R"({"triggers": {"chatmsg_text_match": {"mode": "equal", "patterns": ["b"],
                                     "case_sensitive": "yes"}}})",
                    Code::RuleNotBooleanAt,
                    {R"("triggers"."chatmsg_text_match"."case_sensitive")"}},
        RefusedCase{"an unknown triggers mode",
                    R"({"triggers": {"mode": "match_some", "avatar_match": []}})",
                    Code::RuleNoTriggersMode,
                    {R"("triggers"."mode")", "match_some"}},
        RefusedCase{"no triggers", R"({"description": "two", "actions": {}})",
                    Code::RuleNoTriggers},
        RefusedCase{"triggers of no kind known", R"({"triggers": {"name_match": {}}})",
                    Code::RuleNoKnownTrigger},
        RefusedCase{"no object", R"(["bot"])", Code::RuleNotAnObject},
        RefusedCase{"an attribute that is no text",
                    R"({"triggers": {"avatar_match": []}, "actions": {"mark": [1]}})",
                    Code::RuleHoldsNonText,
                    {R"("actions"."mark")"}},
        // Kept in the rule marks for every player it fires on: a megabyte each, else.
        RefusedCase{"an attribute of a megabyte",
                    R"({"triggers": {"avatar_match": []}, "actions": {"mark": [")" +
                        std::string(1 << 20, 'x') + R"("]}})",
                    Code::RuleNoAttribute,
                    {R"("actions"."mark")", std::string(32, 'x')}},
        RefusedCase{"no description",
                    R"({"triggers": {"avatar_match": []}, "actions": {"mark": ["cheater"]}})",
                    Code::RuleNoDescription},
        RefusedCase{"no actions", R"({"description": "two", "triggers": {"avatar_match": []}})",
                    Code::RuleNoActions},
        RefusedCase{"an attribute the format does not name",
                    R"({"triggers": {"avatar_match": []}, "actions": {"transient_mark": ["x"]}})",
                    Code::RuleNoAttribute,
                    {R"("actions"."transient_mark")", "x"}}));

// What decides is a "rules" member at the top level with no "players" beside it, in either order;
// one nested in another object or in a list does not count. A byte order mark before the brace is
// passed over.
TEST(RuleSet, ToldFromAPlayerList) {
    EXPECT_TRUE(is_rules_file(RULES));
    EXPECT_TRUE(is_rules_file("\xEF\xBB\xBF{\"rules\": []}"));
    EXPECT_TRUE(is_rules_file(R"({"rules": [{"description": )"));  // breaks off: read as rules
    EXPECT_FALSE(is_rules_file(R"({"players": [], "rules": []})"));
    EXPECT_FALSE(is_rules_file(R"({"rules": [], "players": []})"));
    EXPECT_FALSE(is_rules_file(R"({"x": {"rules": []}})"));
    EXPECT_FALSE(is_rules_file(R"([{"rules": []}])"));
    EXPECT_FALSE(is_rules_file("not json"));
}

TEST(RuleSet, ProblemsOfTheWholeFile) {
    const std::string rule =
        R"({"description": "a", "actions": {}, "triggers": {"avatar_match": []}})";
    // Ends in the middle of the second rule, after a complete first one. The expected column is
    // one past the last byte, where the missing value would have begun.
    const std::string cut = R"({"rules": [)" + rule + R"(, {"triggers": )";
    // The '\0' is added as a char, so the string keeps it; as part of a C string it would end the
    // text there. It is the last byte, so its column, counted from 1, equals the size.
    const std::string nul = R"({"rules": [)" + rule + ", " + '\0';
    struct Case {
        std::string text;
        std::vector<Message> problems;
        std::size_t rules;  // kept; -1 for no file
    };
    const Case cases[] = {
        {R"({"rules": {}})", {in_file("f.json", Code::RulesNotAList)}, 99},
        {R"({"players": []})", {in_file("f.json", Code::RulesNoRules)}, 99},
        {"[1]", {in_file("f.json", Code::RulesNoObject)}, 99},
        // A file that breaks off keeps the rules read before.
        {cut,
         {in_file("f.json", Code::ListJsonAt,
                  {"1", std::to_string(cut.size() + 1), Message(Code::JsonEndsTooSoon)})},
         1},
        {nul,
         {in_file("f.json", Code::ListJsonAt,
                  {"1", std::to_string(nul.size()), Message(Code::ListNulByte)})},
         1},
    };
    for (const Case& c : cases) {
        const RulesParse parse = parse_rules_file(c.text, "f.json");
        EXPECT_EQ(parse.problems, c.problems) << c.text;
        // 99 stands for a parse that gave no file, to tell that apart from a file with zero rules;
        // no case here holds that many.
        EXPECT_EQ(parse.file ? parse.file->rules.size() : 99, c.rules) << c.text;
    }
    // The flag is set before the call and RULES reads well otherwise, so the cancelling alone
    // accounts for the missing rules.
    const std::atomic<bool> cancelled{true};
    EXPECT_FALSE(read_rules_file(RULES, "rules.json", &cancelled).rules);
}

// Patterns past a set's memory or text are split into more sets, or refused alone; matching one
// pattern at a time, as a set that runs out of memory does, gives the same answers.
TEST(Rules, SplitSetsAndOnePatternAtATime) {
    // Three kinds in turn by i % 3: rule 0 is the regex bot0[a-z]+, rule 1 equals Name1, rule 2
    // contains <2>. Having the number in each pattern means a name fires one rule at most, so a
    // match credited to the wrong set or index would show.
    std::vector<std::string> rules;
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        rules.push_back(name_rule("r" + n,
                                  i % 3 == 0   ? "regex"
                                  : i % 3 == 1 ? "equal"
                                               : "contains",
                                  i % 3 == 0   ? "\"bot" + n + "[a-z]+\""
                                  : i % 3 == 1 ? "\"Name" + n + "\""
                                               : "\"<" + n + ">\""));
    }
    // Larger than a set of 1 MiB may hold: refused alone, the rest kept.
    rules.push_back(name_rule("huge", "regex", R"("\\pL{1000}")"));
    const std::string text = file_of(rules);
    RuleLimits split;
    // 1 MiB for a set, small enough that the huge pattern can't fit even by itself. It was added
    // after the 300 others, hence its number 301 in the message.
    split.set_memory = 1 << 20;
    std::vector<Message> problems;
    const CompiledRules a = compiled(text, &problems, split);
    EXPECT_EQ(problems,
              std::vector<Message>{in_file("rules.json", Code::RuleLeftOutTooLarge,
                                           {"301", "username_text_match", R"(\pL{1000})"})});
    // The same file and memory limit, now matched pattern by pattern. This call overwrites
    // `problems`, which is why those of the first were checked before it.
    split.one_by_one = true;
    const CompiledRules b = compiled(text, &problems, split);
    // Hits and near misses alike: "bot3" lacks the letter its regex wants after the number,
    // "name4" equals Name4 in another case, and "xName1" has a character too many.
    for (const char* name : {"bot0abc", "bot3", "name4", "my <299> here", "xName1", "bot297z"}) {
        EXPECT_EQ(fired(a, {name}), fired(b, {name})) << name;
    }
    // The loop would also pass if both sets found nothing, so these two pin actual answers: 297 is
    // a multiple of 3 and so a regex, 299 leaves 2 and so a contains pattern.
    EXPECT_EQ(fired(a, {"bot297z"}), std::vector<std::string>{"r297"});
    EXPECT_EQ(fired(b, {"my <299> here"}), std::vector<std::string>{"r299"});

    // Past what a file may compile, the rules that come last are left out.
    RuleLimits few;
    // Limits the compiling of the whole file, where set_memory limits one set; that one is back at
    // its default here.
    few.file_work = 5000;
    const CompiledRules c = compiled(text, &problems, few);
    ASSERT_EQ(problems.size(), 1u);
    // These stop the test on failure, because the lines after them reach into the nested message
    // and its arguments.
    ASSERT_EQ(problems[0].code, Code::ListFileProblem) << problems[0];
    EXPECT_EQ(problems[0].args[0], Arg("rules.json"));
    const Message& left = problems[0].args[1].said();
    EXPECT_EQ(left.code, Code::RulesLeftOutOverFile) << problems[0];
    EXPECT_GT(left.args[0].number(), 1);
    ASSERT_FALSE(c.file().rules.empty());
    // Kept rules must be an unbroken run from the start: if n are kept, the last is number n. Had
    // one in the middle been dropped and a later one kept, the last number would be larger than
    // the count.
    EXPECT_EQ(c.file().rules.back().number, c.file().rules.size());
    EXPECT_LT(c.file().rules.size(), 300u);
}

}  // namespace
