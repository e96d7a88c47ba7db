// Player list files as the community writes them, read tolerantly, and the user's own written
// back. Every account here is made up.
#include "list_file.h"

#include "list_index.h"
#include "row_text.h"
#include "words.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// 76561197960265728, the 64-bit form of [U:1:0], plus 123456.
constexpr std::uint64_t A = 76561197960389184;  // [U:1:123456]

// The problems as the user reads them.
std::vector<std::string> in_words(const std::vector<Message>& problems) {
    // The tests compare finished sentences rather than Message values, so a change of wording in
    // words::said shows up here too.
    std::vector<std::string> out;
    for (const Message& p : problems) {
        out.push_back(words::said(p));
    }
    return out;
}

// accounts and attributes run in parallel, one element for each entry in file order; an entry
// without attributes still needs its empty list.
struct ReadCase {
    const char* what;
    std::string players;  // the "players" member's value
    std::vector<std::uint64_t> accounts;
    std::vector<std::vector<std::string>> attributes;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside ReadCase; without
// it a case would be printed as its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class Reads : public testing::TestWithParam<ReadCase> {};

// Wraps the case's array in a minimal document and expects every entry back, in order and with no
// problem reported: the oddities in these cases are tolerated silently.
TEST_P(Reads, EveryEntry) {
    const ReadCase& c = GetParam();
    const ListRead read = read_player_list(
        R"({"$schema": "x", "version": 3, "players": )" + c.players + "}", "list.json");
    // Stops the test before the list is dereferenced below, and shows the reported problems as the
    // reason.
    ASSERT_TRUE(read.list) << testing::PrintToString(in_words(read.problems));
    EXPECT_EQ(in_words(read.problems), std::vector<std::string>{});
    std::vector<std::uint64_t> accounts;
    std::vector<std::vector<std::string>> attributes;
    for (const ListEntry& e : read.list->entries) {
        accounts.push_back(e.steamid);
        attributes.push_back(e.attributes);
    }
    EXPECT_EQ(accounts, c.accounts);
    EXPECT_EQ(attributes, c.attributes);
}

// Four spellings lead to the same account: the Steam3 text with or without an instance, and the
// 64-bit number bare or quoted. A repeated attribute keeps its first place, so bot, cheater, bot
// gives bot, cheater. Two entries for one account stay two entries here; ListIndex is what joins
// them.
INSTANTIATE_TEST_SUITE_P(
    Lists, Reads,
    testing::Values(
        ReadCase{"Steam3 text",
                 R"([{"steamid": "[U:1:123456]", "attributes": ["cheater"]}])",
                 {A},
                 {{"cheater"}}},
        ReadCase{"a 64-bit integer",
                 R"([{"steamid": 76561197960389184, "attributes": ["suspicious", "racist"]}])",
                 {A},
                 {{"suspicious", "racist"}}},
        ReadCase{"a 64-bit number as text",
                 R"([{"steamid": "76561197960389184", "attributes": []}])",
                 {A},
                 {{}}},
        ReadCase{"Steam3 with an instance",
                 R"([{"steamid": "[U:1:123456:1]", "attributes": []}])",
                 {A},
                 {{}}},
        ReadCase{"an attribute the format does not name, and one written twice",
                 R"([{"steamid": "[U:1:123456]", "attributes": ["bot", "cheater", "bot"]}])",
                 {A},
                 {{"bot", "cheater"}}},
        ReadCase{"last_seen missing, empty, or without a time",
                 R"([{"steamid": "[U:1:1]", "attributes": []},
                     {"steamid": "[U:1:2]", "attributes": [], "last_seen": {}},
                     {"steamid": "[U:1:3]", "attributes": [], "last_seen": {"player_name": "x"}}])",
                 {76561197960265729, 76561197960265730, 76561197960265731},
                 {{}, {}, {}}},
        ReadCase{"members the format does not name",
                 R"([{"steamid": "[U:1:123456]", "attributes": ["cheater"], "comment": {"a": [1]},
                      "proof": ["demo", {"link": "x"}]}])",
                 {A},
                 {{"cheater"}}},
        ReadCase{"attributes missing", R"([{"steamid": "[U:1:123456]"}])", {A}, {{}}},
        ReadCase{"two entries for one account",
                 R"([{"steamid": "[U:1:123456]", "attributes": ["cheater"]},
                     {"steamid": 76561197960389184, "attributes": ["racist"]}])",
                 {A, A},
                 {{"cheater"}, {"racist"}}}));

// Covers the values beside the account: title, last seen name and time, and proof. Only the text
// in "proof" reaches e.proof; the object next to it is passed over without failing the entry.
TEST(PlayerList, ReadsWhatEachEntryHolds) {
    const ListRead read = read_player_list(R"({
      "file_info": {"authors": ["someone"], "title": "Example list"},
      "players": [{"steamid": "[U:1:123456]", "attributes": ["cheater"],
                   "last_seen": {"player_name": "Scout Main", "time": 1765800000},
                   "proof": ["aimbot on pl_upward", {"demo": 1}]}]})",
                                           "example.json");
    ASSERT_TRUE(read.list);
    EXPECT_EQ(read.list->title, "Example list");
    const ListEntry& e = read.list->entries.at(0);
    EXPECT_EQ(e.seen_name, "Scout Main");
    EXPECT_EQ(e.seen_time, 1765800000);
    EXPECT_EQ(e.proof, std::vector<std::string>{"aimbot on pl_upward"});
    // A name that is not UTF-8 (Latin-1, here) is read, its odd byte made U+FFFD.
    const ListRead latin1 = read_player_list(
        "{\"players\": [{\"steamid\": \"[U:1:1]\", \"last_seen\": {\"player_name\": "
        "\"Ren\xE9\"}}]}",
        "latin1.json");
    ASSERT_TRUE(latin1.list);
    // The single byte E9 is no complete UTF-8 sequence; EF BF BD is U+FFFD in UTF-8. The entry has
    // no "attributes" either and is still read.
    EXPECT_EQ(latin1.list->entries.at(0).seen_name, "Ren\xEF\xBF\xBD");
    // Without a title, the file's name stands in for it.
    EXPECT_EQ(read_player_list(R"({"players": []})", "mine.json").list->title, "mine.json");
}

// When is_list is true, the text must hold exactly one readable entry, for account A, since the
// test checks for just that.
struct BrokenCase {
    const char* what;
    std::string text;
    bool is_list;  // the other entries still load
    std::vector<std::string> problems;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.what;
}

class BrokenList : public testing::TestWithParam<BrokenCase> {};

// Two kinds of failure are told apart: a document that gives no list at all, and single entries
// that are dropped while the rest load. Both must name the file and the place.
TEST_P(BrokenList, SaysWhereAndWhy) {
    const BrokenCase& c = GetParam();
    const ListRead read = read_player_list(c.text, "bad.json");
    EXPECT_EQ(read.list.has_value(), c.is_list);
    EXPECT_EQ(in_words(read.problems), c.problems);
    if (c.is_list) {
        // The size is asserted first because the next line indexes the entry.
        ASSERT_EQ(read.list->entries.size(), 1u);
        EXPECT_EQ(read.list->entries[0].steamid, A);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BrokenList,
    testing::Values(
        BrokenCase{"not JSON",
                   "{\n  \"players\": [\n    {\"steamid\": \"[U:1:1]\",}\n  ]\n}",
                   false,
                   {"bad.json: line 3, column 27: unexpected '}'; expected string literal"}},
        BrokenCase{"players not an array",
                   R"({"players": {"steamid": "[U:1:1]"}})",
                   false,
                   {"bad.json: no player list: \"players\" is not a list of entries"}},
        BrokenCase{"no players at all",
                   R"({"file_info": {}})",
                   false,
                   {"bad.json: no player list: it has no \"players\""}},
        BrokenCase{"no object at all",
                   "[1, 2]",
                   false,
                   {"bad.json: no player list: it holds no JSON object"}},
        BrokenCase{"an entry without steamid",
                   R"({"players": [{"attributes": ["cheater"]},
                                   {"steamid": "[U:1:123456]", "attributes": []}]})",
                   true,
                   {"bad.json: entry 1 has no \"steamid\""}},
        BrokenCase{"a steamid that cannot be read",
                   R"({"players": [{"steamid": "[U:1:123456]", "attributes": []},
                                   {"steamid": "STEAM_ID_PENDING", "attributes": []},
                                   {"steamid": {"id": 1}, "attributes": []},
                                   3, [4]]})",
                   true,
                   {"bad.json: entry 2 \"steamid\": \"STEAM_ID_PENDING\" is no Steam ID",
                    "bad.json: entry 3 \"steamid\" is neither text nor a number",
                    "bad.json: entry 4 is not an object", "bad.json: entry 5 is not an object"}}));

// Reads a list, edits one entry, adds another and writes it all back. Members the program has no
// use for, such as "x-tool", "comment", "server" and "extra", must come through with their values
// and places unchanged.
TEST(PlayerList, YourOwnListKeepsWhatItDoesNotKnow) {
    const std::string text = R"({
  "$schema": "old",
  "file_info": {"title": "Mine", "x-tool": {"v": 2}},
  "version": 3,
  "players": [
    {"comment": "first", "steamid": 76561197960389184, "attributes": ["cheater", "bot"],
     "last_seen": {"time": 1, "player_name": "Old", "server": "pl_upward"},
     "proof": ["note", {"demo": "x.dem"}], "extra": [1, 2]}
  ]
})";
    // The third argument is true here, unlike in the calls that only look at a list; the
    // expectations below on kept members rest on a list read this way.
    ListRead read = read_player_list(text, "mine.json", true);
    ASSERT_TRUE(read.list);
    // A reference into the vector: the push_back below may move the entries and leave it dangling,
    // so every edit through it comes first.
    ListEntry& e = read.list->entries.at(0);
    // A newly set attribute goes behind those already there, giving cheater, bot, suspicious; the
    // unknown "bot" is not dropped.
    e.set(std::string(SUSPICIOUS), true);
    e.seen_time = 1765800000;
    e.seen_name = "New";
    // Starts with no last seen data and no proof; the text expected for it below has no members
    // for them, rather than empty ones.
    ListEntry fresh;
    fresh.steamid = 76561197960265729;
    fresh.set(std::string(RACIST), true);
    read.list->entries.push_back(fresh);

    const std::string written = write_player_list(*read.list);
    // ordered_json keeps members in the order they were written, so the dump() comparisons below
    // check order as well; plain nlohmann::json would sort them by name.
    const auto doc = nlohmann::ordered_json::parse(written);
    // The one top-level member that is replaced: "old" gives way to the current schema, while
    // "file_info" and "version" stay.
    EXPECT_EQ(doc["$schema"], PLAYER_LIST_SCHEMA);
    EXPECT_EQ(doc["file_info"]["x-tool"]["v"], 2);
    EXPECT_EQ(doc["version"], 3);
    const auto& first = doc["players"][0];
    // The account stays a number because it was read as one, and "time" stays ahead of
    // "player_name" as in the source text. The demo object in "proof" survives although e.proof
    // holds only text.
    EXPECT_EQ(first.dump(),
              R"({"comment":"first","steamid":76561197960389184,"attributes":["cheater","bot",)"
              R"("suspicious"],"last_seen":{"time":1765800000,"player_name":"New",)"
              R"("server":"pl_upward"},"proof":["note",{"demo":"x.dem"}],"extra":[1,2]})");
    // An entry made in code has no earlier spelling to keep, so its account is written as Steam3
    // text: 76561197960265729 is [U:1:1].
    EXPECT_EQ(doc["players"][1].dump(), R"({"steamid":"[U:1:1]","attributes":["racist"]})");

    // And it reads back to the same entries.
    const ListRead again = read_player_list(written, "mine.json", true);
    ASSERT_TRUE(again.list);
    EXPECT_EQ(again.list->entries.size(), 2u);
    EXPECT_EQ(again.list->entries[0].attributes,
              (std::vector<std::string>{"cheater", "bot", "suspicious"}));
    // Writing what was just read must give the same text, so that repeated saves without edits do
    // not alter the file.
    EXPECT_EQ(write_player_list(*again.list), written);
}

// An entry of many attributes, or many entries of one account, never make a long search.
TEST(PlayerList, AttributesAreBounded) {
    // Builds "a0","a1" and so on, with a comma before each but the first. All 100000 differ, so it
    // is the limit that trims them and not the removal of duplicates.
    std::string many;
    for (int i = 0; i < 100000; ++i) {
        many += (i ? ",\"a" : "\"a") + std::to_string(i) + "\"";
    }
    const ListRead read = read_player_list(
        R"({"players": [{"steamid": "[U:1:1]", "attributes": [)" + many + "]}]}", "many.json");
    ASSERT_TRUE(read.list);
    EXPECT_EQ(read.list->entries.at(0).attributes.size(), MAX_ATTRIBUTES);
    // The 32 is spelled out here while the size check uses MAX_ATTRIBUTES; a change of the
    // constant needs this text changed too. Going over the limit gives one problem for the entry,
    // not one for each attribute left out.
    EXPECT_EQ(in_words(read.problems),
              std::vector<std::string>{"many.json: entry 1 has more than 32 "
                                       "attributes; the rest are left out"});

    // Many entries of one account add up to no more either.
    std::string entries;
    // Each of the 1000 entries has a single attribute, far below the limit for one entry, so the
    // bound must hold again where ListIndex joins them.
    for (int i = 0; i < 1000; ++i) {
        entries += (i ? "," : "") + std::string(R"({"steamid": "[U:1:1]", "attributes": ["b)") +
                   std::to_string(i) + "\"]}";
    }
    ListRead one_account = read_player_list(R"({"players": [)" + entries + "]}", "one.json");
    ASSERT_TRUE(one_account.list);
    // The list is moved into the index, so one_account.list must not be read after this line.
    const ListIndex index(std::move(*one_account.list), "one.json");
    // find gives a null pointer for an account it does not hold; asserting here keeps the next
    // line from dereferencing one.
    ASSERT_NE(index.find(76561197960265729), nullptr);
    EXPECT_EQ(index.find(76561197960265729)->attributes.size(), MAX_ATTRIBUTES);
}

// A list taken out takes out only what it said; what the lists say of an account comes in the
// order of their files, whichever came in last.
TEST(PlayerList, ListsComeAndGoWhole) {
    auto entry = [](std::uint64_t account, const char* attribute) {
        ListEntry e;
        e.steamid = account;
        e.attributes = {attribute};
        return e;
    };
    // The second argument is the file name. It decides the list's place among the others and is
    // the key that remove takes.
    auto index = [](PlayerList list, const char* order) {
        return std::make_shared<const ListIndex>(std::move(list), order);
    };
    // Gives one text for each list that names the account, attributes first and then the list's
    // title, in the order find returns them.
    auto said = [](const KnownPlayers& known, std::uint64_t account) {
        std::vector<std::string> out;
        for (const Listed* l : known.find(account)) {
            out.push_back(listed_text(*l));
        }
        return out;
    };
    KnownPlayers known;
    // The files are added as a, c, b on purpose: results in order of arrival would read first,
    // third, second.
    known.add(index(PlayerList{"first", {entry(A, "cheater")}}, "a.json"));
    known.add(index(PlayerList{"third", {entry(A, "racist")}}, "c.json"));
    known.add(index(PlayerList{"second", {entry(A, "bot"), entry(A + 1, "bot")}}, "b.json"));
    EXPECT_EQ(said(known, A),
              (std::vector<std::string>{"cheater, first", "bot, second", "racist, third"}));
    // Account A is also named by the two other lists and must keep what they say; A + 1 was named
    // by this list alone and must vanish entirely.
    known.remove("b.json");
    EXPECT_EQ(said(known, A), (std::vector<std::string>{"cheater, first", "racist, third"}));
    EXPECT_TRUE(known.find(A + 1).empty());
    // A file read anew takes its own place, in place of what it said before.
    known.add(index(PlayerList{"third again", {entry(A, "exploiter")}}, "c.json"));
    EXPECT_EQ(said(known, A),
              (std::vector<std::string>{"cheater, first", "exploiter, third again"}));
    // a.json and c.json: reading c.json a second time replaced its list and did not count as
    // another.
    EXPECT_EQ(known.lists(), 2u);
}

// An account whose Steam3 text would not read back (a universe past 4, an instance of flags) is
// written as its number; a number below 2^32 names no account.
TEST(PlayerList, WritesEveryAccountSoThatItReadsBack) {
    // The universe is the top 8 bits: 765611979603389184 >> 56 is 10. The second number has
    // universe 0 and 834185 in its 20 instance bits. [I:0:5] is just the number 5, below 2^32, so
    // its entry is dropped with a problem.
    const ListRead read = read_player_list(
        R"({"players": [{"steamid": 765611979603389184, "attributes": []},
                        {"steamid": "53122395920778368", "attributes": []},
                        {"steamid": "[I:0:5]", "attributes": []}]})",
        "odd.json");
    ASSERT_TRUE(read.list);
    EXPECT_EQ(
        in_words(read.problems),
        std::vector<std::string>{"odd.json: entry 3 \"steamid\": \"[I:0:5]\" is no Steam ID"});
    const std::string written = write_player_list(*read.list);
    EXPECT_NE(written.find("\"steamid\":765611979603389184"), std::string::npos) << written;
    // This account came in as quoted text, yet no quote follows the colon here: it is written as a
    // bare number.
    EXPECT_NE(written.find("\"steamid\":53122395920778368"), std::string::npos) << written;
    const ListRead again = read_player_list(written, "odd.json");
    ASSERT_TRUE(again.list);
    ASSERT_EQ(again.list->entries.size(), 2u);
    EXPECT_EQ(again.list->entries[0].steamid, 765611979603389184u);
    EXPECT_EQ(again.list->entries[1].steamid, 53122395920778368u);
}

}  // namespace
