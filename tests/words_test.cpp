// The session's words: every message code has a sentence, and formats take their arguments by
// number, in any order a translation puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "notice_text.h"
#include "players_model.h"
#include "row_text.h"
#include "words.h"

TEST(Words, EveryCodeHasWordsOfItsOwn) {
    for (auto i = static_cast<std::uint16_t>(Code::None) + 1;
         i < static_cast<std::uint16_t>(Code::Count); ++i) {
        const auto code = static_cast<Code>(i);
        // Arguments of each kind, so that a sentence that uses any of them has them.
        const Message m(code, {"a", 2, "c", 4, "e", 6, "g", 8, "i"});
        const std::string text = words::said(m);
        EXPECT_FALSE(text.empty()) << code_name(code);
        EXPECT_NE(text, code_name(code)) << "no words for " << code_name(code);
    }
}

TEST(Words, FormatsTakeTheirArgumentsByNumber) {
    struct Case {
        const char* form;
        const char* out;
    } cases[] = {
        {"%1$s is %2$s", "x.json is read-only"},
        {"%2$s: %1$s", "read-only: x.json"},  // a translation's own order
        {"100%% of %1$s", "100% of x.json"},
        {"%3$s", ""},                // an argument the caller did not give
        {"50% and %", "50% and %"},  // not a format: left as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(words::format(c.form, {"x.json", "read-only"}), c.out) << c.form;
    }
}

TEST(Words, AMessageSaysItsNumbersAndTheMessagesWithinIt) {
    EXPECT_EQ(words::number(1234567), "1,234,567");
    EXPECT_EQ(words::number(-1000), "-1,000");
    EXPECT_EQ(words::said(Message(Code::FailedUnsaid)),
              "it failed for a reason the system did not give");
    // A message within a message, and a number, in its words.
    EXPECT_EQ(words::said(Message(Code::NotBackedUp,
                                  {"lystrel.json", Message(Code::FileReadOnly, {"lystrel.json"})})),
              words::format("lystrel.json could not be read, and could not be backed up (%1$s), "
                            "so it was left as it is and nothing was saved",
                            {"lystrel.json is read-only"}));
}

namespace {

// A language of the test's own: every text in capitals, numbers and days marked, so that any
// English that did not go through the language shows in lower case.
std::string capitals(std::string text) {
    for (char& c : text) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // The arguments' places stay as they are.
    for (std::size_t at = text.find("$S"); at != std::string::npos; at = text.find("$S", at)) {
        text[at + 1] = 's';
    }
    return text;
}

class InCapitals {
  public:
    InCapitals() {
        words::install({[](const char* english) { return capitals(english); },
                        [](const char* one, const char* many, std::int64_t n) {
                            return capitals(n == 1 ? one : many);
                        },
                        [](std::int64_t n) { return "<" + std::to_string(n) + ">"; },
                        [](std::int64_t s) { return "DAY" + std::to_string(s / 86400); }});
    }
    ~InCapitals() { words::install({}); }
    InCapitals(const InCapitals&) = delete;
    InCapitals& operator=(const InCapitals&) = delete;
};

}  // namespace

// Every word the notice, the row menus and the Players window say of what the program knows is
// the language's, and so are its numbers and days: given names and files without a lower-case
// letter, none is left in what they say.
TEST(Words, TheSessionsOwnTextsAreInTheLanguage) {
    const InCapitals language;
    const Player scout(412, "SCOUT MAIN", "[U:1:123456]", "05:32");
    const Player medic(431, "MEDIC", "[U:1:654321]", "00:41");
    const Source bots{"BOTS.JSON", "BOTS.JSON"};
    const std::vector<Listed> listed{{&YOUR_MARKS, {"CHEATER"}, {}, {}, "NOTE", true},
                                     {&bots, {}, 86400, std::string("SNIPER"), {}, false}};
    const Met met{3, 0, 86400, "SNIPER", "SERVER", {"PYRO", "SPY"}};
    const Bans bans{2, 1, 120, true, Trade::Banned};
    SteamFacts facts;
    facts.bans = bans;
    facts.profile = Profile{false, 86400, "STEAM NAME", {}, {}, false};
    Rule rule;
    rule.description = "BOT NAMES";
    rule.actions.mark = {"CHEATER"};
    rule.actions.unmark = {"SUSPICIOUS"};
    PlayersModel model;
    model.search("[U:1:9999]");

    std::vector<std::pair<const char*, std::string>> said{
        {"and_more", and_more(3)},
        {"on_your_lists", on_your_lists({{&scout, listed}}, 2).text()},
        {"cut_short", cut_short(21, 4)},
        {"lists_unread", lists_unread({"X.JSON"}, 2).text()},
        {"rules_unusable", rules_unusable("RULES.JSON", {"A", "B"}).text()},
        {"same_name", same_name("BOT", {&scout, &medic, &scout}).text()},
        {"met_before", met_before({{&scout, met}}, 1).text()},
        {"friend_of_words", friend_of_words("#7 HEAVY", 2)},
        {"updating_lists", updating_lists(2)},
        {"steam_asked_to_wait", steam_asked_to_wait(std::chrono::seconds(600), true)},
        {"too_many_to_record", too_many_to_record(130, 100)},
        {"console_no_game", console_no_game("WHY")},
        {"sentence", sentence("DONE")},
        {"known_lines", known_lines("SCOUT MAIN", listed).front()},
        {"known_lines, seen as", known_lines("SCOUT MAIN", listed).back()},
        {"met_lines", met_lines(met).front()},
        {"met_lines, also named", met_lines(met).back()},
        {"bans_cell", bans_cell(bans)},
        {"steam_lines", steam_lines(facts, "SCOUT MAIN").front()},
        {"made_line", made_line(0, facts).value_or("")},
        {"rule_line", rule_line(rule, "RULES", matched_words(0xF))},
        {"rule_words", rule_words({"CHEATER"}, "BOT NAMES", "RULES")},
        {"marked_words", marked_words(nullptr, nullptr, {})},
        {"friends_lines", friends_lines({"#7 HEAVY"}, 3).back()},
        {"party_line", party_line({&scout, &medic})},
        {"a header", model.columns()[PlayersColumn::TimesMet].header},
        {"not met", model.cell(0, PlayersColumn::TimesMet)},
    };
    for (std::string& line : steam_lines(facts, "SCOUT MAIN")) {
        said.emplace_back("steam_lines", std::move(line));
    }
    for (const NoPlayers why :
         {NoPlayers::Unknown, NoPlayers::NoText, NoPlayers::Timestamps, NoPlayers::OtherGame}) {
        said.emplace_back("no_player_lines", no_player_lines(why, true));
        said.emplace_back("no_player_lines", no_player_lines(why, false));
    }
    for (const auto& [what, text] : said) {
        EXPECT_FALSE(text.empty()) << what;
        EXPECT_TRUE(
            std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            << what << ": " << text;
    }
    // Counts and days are the language's; the game's own counts, and Steam's, stay digits, as
    // they have always read.
    EXPECT_NE(and_more(3).find("<3>"), std::string::npos) << and_more(3);
    EXPECT_EQ(cut_short(21, 4).find("4"), std::string("THIS LISTING HOLDS ").size());
    EXPECT_NE(met_lines(met).front().find("DAY1"), std::string::npos);
    // A ban's age is digits only, in every language, as it has always read.
    EXPECT_NE(bans_cell(bans).find(" 120 "), std::string::npos) << bans_cell(bans);
}

// What a rule's mark keeps in the rule marks' file is matched there again when the rule fires
// next: it is the same in every language, or a mark the user took away would come back.
TEST(Words, WhatAFileKeepsIsNotTranslated) {
    const std::string english = rule_note("Bot names", "Official rules");
    const InCapitals language;
    EXPECT_EQ(rule_note("Bot names", "Official rules"), english);
    EXPECT_EQ(english, "rule \"Bot names\", Official rules");
}

// The program's files say what they said before they spoke in codes, word for word: a reason
// within a reason in its place, a size in bytes and a version in plain digits.
TEST(Words, TheProgramsFilesSayWhatTheyAlwaysSaid) {
    const Message folder(Code::FolderInTheWay, {"/home/u/lystrel.json"});
    const struct {
        Message message;
        const char* words;
    } cases[] = {
        {Message(Code::NoSuchFolder, {"/home/u/missing"}),
         "the folder /home/u/missing does not exist"},
        {Message(Code::BackedUp, {"lystrel.json", "lystrel.json.bak"}),
         "lystrel.json could not be read: it is kept as lystrel.json.bak"},
        {Message(Code::NotBackedUp, {"lystrel.json", folder}),
         "lystrel.json could not be read, and could not be backed up (/home/u/lystrel.json is a "
         "folder, not a file), so it was left as it is and nothing was saved"},
        {Message(Code::ListKeptAside, {"lystrel-players.json", Message(Code::ListLossyRepeatedKey),
                                       "lystrel-players.json.bak"}),
         "lystrel-players.json held what cannot be written back as it was (a key written twice in "
         "one object): it is kept as lystrel-players.json.bak"},
        {Message(Code::MarksTooLarge, {64}),
         "they would take more than 64 MiB, more than can be read again, so the file was left as "
         "it was"},
        {Message(Code::FileOverCapBytes, {"lystrel-preferences.json", 65536}),
         "lystrel-preferences.json is larger than 65536 bytes, more than such a file holds"},
        {Message(Code::FileOverCapMiB, {"lystrel-trusted.json", 16}),
         "lystrel-trusted.json is larger than 16 MiB, more than such a file holds"},
        {Message(Code::InFile, {"lystrel-trusted.json", Message(Code::FileNotAnObject)}),
         "lystrel-trusted.json: not an object"},
        {Message(Code::FileKeptBusy, {"lystrel.json", 10}),
         "another copy of Lystrel kept lystrel.json busy for 10 s"},
        {Message(Code::HistoryNotRead, {"lystrel-history.sqlite3",
                                        Message(Code::DatabaseSaid, {"file is not a database"})}),
         "lystrel-history.sqlite3 could not be read as a history (file is not a database)"},
        {Message(Code::HistoryOfNewer, {"lystrel-history.sqlite3", 1000}),
         "lystrel-history.sqlite3 is of a newer Lystrel (its version is 1000)"},
        {Message(Code::NoWritePermission, {"/home/u"}), "no permission to write in /home/u"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(words::said(c.message), c.words) << c.message;
    }
}
