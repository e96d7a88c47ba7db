// The lists' and rules' messages in the user's words: whole sentences, counts by their plural and
// the locale, reasons within reasons.
#include <gtest/gtest.h>

#include "row_text.h"
#include "rules.h"
#include "words.h"

namespace {

// The reason goes in as a message of its own, second after the file's name, so its words are made
// inside the outer sentence: "f.json: " and then whatever the inner code says.
Message in_file(const char* file, Code code, std::vector<Arg> args = {}) {
    return Message(Code::ListFileProblem, {file, Message(code, std::move(args))});
}

TEST(ListWords, SayEachMessageWhole) {
    // Counts go in as numbers, so that plural and separator can follow from them: 1 gives "1 rule
    // is left out", 12 gives "12 rules are left out", 4900 gives "4,900". Line, column and rule
    // numbers go in as text. Messages nest up to three deep here, as in the first row: the file's
    // problem holds the place in the JSON, which holds the NUL byte.
    const struct {
        Message message;
        const char* words;
    } cases[] = {
        {in_file("f.json", Code::ListJsonAt, {"1", "12", Message(Code::ListNulByte)}),
         "f.json: line 1, column 12: a NUL byte"},
        {Message(Code::ListProblemsMore, {in_file("f.json", Code::RuleNoDescription, {"3"}), 1}),
         "f.json: rule 3 has no \"description\" (and 1 more)"},
        {Message(Code::ListAddedAs, {"list.txt", "list.txt.json", Message(Code::ListPlayers, {1})}),
         "Added list.txt to your lists as list.txt.json: 1 player"},
        {Message(Code::ListRules, {1234}), "1,234 rules"},
        {in_file("f.json", Code::RulesMoreUnread, {4900}),
         "f.json: 4,900 more rules could not be read"},
        {in_file("rules.json", Code::RuleLeftOutPattern,
                 {"2", "username_text_match", "(b)\\1t", "invalid escape sequence: \\1"}),
         "rules.json: rule 2, \"username_text_match\": pattern \"(b)\\1t\" cannot be used "
         "(invalid escape sequence: \\1); the rule is left out"},
        {in_file("rules.json", Code::RuleTooManyAttributes, {"2", "\"actions\".\"mark\"", 32}),
         "rules.json: rule 2, \"actions\".\"mark\" has more than 32 attributes"},
        {in_file("rules.json", Code::RulesLeftOutOverFile, {1}),
         "rules.json: 1 rule is left out: the file's patterns are too many or too large to "
         "compile"},
        {in_file("rules.json", Code::RulesLeftOutOverAll, {12}),
         "rules.json: 12 rules are left out: the patterns of your rules files together are too "
         "many or too large to compile"},
        {Message(Code::CameNotAWholeRulesFile, {Message(Code::CameAsList)}),
         "what came is not a whole rules file (a list)"},
    };
    // The rows have no names of their own, so a failure prints the message itself to tell which
    // one it was.
    for (const auto& c : cases) {
        EXPECT_EQ(words::said(c.message), c.words) << c.message;
    }
    // What a rule fired on, as the row menu says it.
    EXPECT_EQ(matched_words(bit(Target::Name)), "the name");
    // The targets are bits joined into one mask. Two are joined by "and" alone; from three on,
    // commas stand between the earlier ones, with none before the "and".
    EXPECT_EQ(matched_words(bit(Target::Name) | bit(Target::Chat)), "the name and chat");
    EXPECT_EQ(matched_words(bit(Target::SteamName) | bit(Target::Avatar) | bit(Target::Chat)),
              "the Steam name, the picture and chat");
    EXPECT_EQ(matched_words(bit(Target::Name) | bit(Target::SteamName) | bit(Target::Avatar) |
                            bit(Target::Chat)),
              "the name, the Steam name, the picture and chat");
}

}  // namespace
