/*
 * Checks how one line of the game's status output becomes a player, and how a whole listing
 * becomes a sorted list of them. The table of lines fixes the grammar parse_player follows, down
 * to white space, quotes in names and broken UTF-8. The ParseStatus tests then run parse_status
 * over many lines at once: order, line ends, text without players, and damaged bytes beside good
 * lines. The last of them feeds it lines about a megabyte long.
 */
#include "player.h"
#include "listing.h"

#include <gtest/gtest.h>

#include "players.h"

#include <string>

namespace {

// One line and what it should give. When player is false the fields after it are not looked at, so
// not_player fills them with empty values.
struct LineCase {
    const char* what;
    std::string line;
    bool player;
    std::uint64_t userid;
    std::string name;
    std::uint64_t steam64;
    std::string connected;
};

// 76561197960265728 + 111111111.
constexpr std::uint64_t ALPHA = 76561198071376839u;  // [U:1:111111111]
constexpr std::uint64_t FIVE = 76561197960265733u;   // [U:1:5]

LineCase not_player(const char* what, std::string line) {
    return {what, std::move(line), false, 0, {}, 0, {}};
}

// Prints a failing case by its description, which also supplies the test's name below.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

class ParsePlayer : public testing::TestWithParam<LineCase> {};

TEST_P(ParsePlayer, MatchesTheLineGrammar) {
    const LineCase& c = GetParam();
    const auto p = parse_player(c.line);
    // Also guards the dereferences below: p holds a value whenever the test goes on.
    ASSERT_EQ(p.has_value(), c.player);
    if (!c.player) {
        return;
    }
    EXPECT_EQ(p->userid, c.userid);
    EXPECT_EQ(p->name, c.name);
    EXPECT_EQ(p->steamid.as_64(), c.steam64);
    EXPECT_EQ(p->connected_str, c.connected);
    // Without a reason the command has no quotes: user id 7 gives callvote kick 7.
    EXPECT_EQ(p->kick_cmd(), "callvote kick " + std::to_string(c.userid));
}

// The last quote that still leaves white space, an id, white space and at least one more character
// closes the name. In case 12 the quote after x has nothing behind its id, so the one after a
// closes it. One space after the id is too little, two will do, and the connected text is then
// empty. Broken UTF-8 gives one U+FFFD for each byte. An id that cannot be read gives 0 and still
// makes a player.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParsePlayer,
    testing::Values(
        LineCase{"typical", "#      2 \"Alpha\"   [U:1:111111111]  05:32  67  0 active", true, 2,
                 "Alpha", ALPHA, "05:32"},
        not_player("header line", "# userid name uniqueid connected ping loss state"),
        not_player("bot", "#      3 \"Heavy\" BOT active"),
        LineCase{"lower-case bot is an id", "# 3 \"Heavy\" bot 00:10 x", true, 3, "Heavy", 0,
                 "00:10"},
        LineCase{"leading zeros", "# 007 \"Seven\" [U:1:5] 1:00:02", true, 7, "Seven", FIVE,
                 "1:00:02"},
        LineCase{"quotes inside the name", "# 8 \"a\" b\"  c\" [U:1:5] 10:00 0 active", true, 8,
                 "a\" b\"  c", FIVE, "10:00"},
        LineCase{"an earlier quote closes the name", "# 12 \"a\" [U:1:5] x\" [U:1:111111111]", true,
                 12, "a", FIVE, "x\""},
        LineCase{"the id may be a quote-ending word", "# 17 \"x\" y\" [U:1:5]", true, 17, "x", 0,
                 "[U:1:5]"},
        LineCase{"name of one space", "# 15 \" \" [U:1:5] 1:00", true, 15, " ", FIVE, "1:00"},
        not_player("empty name", "# 11 \"\" [U:1:5] 1:00"),
        not_player("space before #", " # 9 \"x\" [U:1:5] 1:00"),
        not_player("text before #", "x# 9 \"x\" [U:1:5] 1:00"),
        not_player("no space after #", "#9 \"x\" [U:1:5] 1:00"),
        not_player("no space before the name", "# 9\"x\" [U:1:5] 1:00"),
        LineCase{"rest of two spaces", "# 10 \"n\" [U:1:5]  ", true, 10, "n", FIVE, ""},
        LineCase{"rest of tab and CR", "# 10 \"n\" [U:1:5]\t\t\r", true, 10, "n", FIVE, ""},
        LineCase{"one space, then CR", "# 10 \"n\" [U:1:5] \r", true, 10, "n", FIVE, ""},
        LineCase{"CR after the connected time", "# 10 \"n\" [U:1:5] 1:00\r", true, 10, "n", FIVE,
                 "1:00"},
        not_player("one space after the id", "# 10 \"n\" [U:1:5] "),
        not_player("CR alone after the id", "# 10 \"n\" [U:1:5]\r"),
        not_player("nothing after the id", "# 10 \"n\" [U:1:5]"),
        not_player("no closing quote", "# 10 \"n [U:1:5] 1:00"),
        LineCase{"Unicode white space",
                 "#\u3000"
                 "13\u00A0\"Name\"\u2003[U:1:5]\u0085\u2028"
                 "1:00\u205F"
                 "x",
                 true, 13, "Name", FIVE, "1:00"},
        LineCase{"NEL, NBSP and ideographic space inside the name",
                 "# 14 \"a\u0085b\u00A0c\u3000\" [U:1:5] 1:00", true, 14, "a\u0085b\u00A0c\u3000",
                 FIVE, "1:00"},
        not_player("zero-width space is not white space", "# 14\u200B\"n\" [U:1:5] 1:00"),
        LineCase{"largest user id", "# 18446744073709551615 \"a\" [U:1:5] 1:00", true,
                 18446744073709551615u, "a", FIVE, "1:00"},
        not_player("user id beyond 64 bits", "# 18446744073709551616 \"a\" [U:1:5] 1:00"),
        not_player("Arabic-Indic digits", "# \u0661\u0662 \"a\" [U:1:5] 1:00"),
        LineCase{"ill-formed UTF-8 in the name", "# 20 \"\xFF\xC3\" [U:1:5] 1:\xE2\x82", true, 20,
                 "\uFFFD\uFFFD", FIVE, "1:\uFFFD\uFFFD"},
        not_player("ill-formed byte is no white space", "# 21 \"n\"\x85[U:1:5] 1:00"),
        LineCase{"Steam2 id", "# 22 \"n\" STEAM_0:1:55555555 00:01", true, 22, "n", ALPHA,
                 "00:01"}),
    [](const testing::TestParamInfo<LineCase>& info) {
        // Test names may not hold spaces or punctuation, so those become underscores. Two
        // descriptions that differ only in such characters would give the same name, which
        // GoogleTest rejects.
        std::string s;
        for (char ch : std::string(info.param.what)) {
            // The cast matters: isalnum is undefined for a negative char.
            s += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return s;
    });

// Out of order on purpose, with user id 412 twice, a quoted nickname and all three forms of Steam
// ID. The header starts with # like the player lines but has no number, and the bot line must
// yield nothing.
const char* const LISTING =
    "hostname: Valve Matchmaking Server (Virginia)\n"
    "version : 8622567/24 8622567 secure\n"
    "players : 4 humans, 1 bots (24 max)\n"
    "# userid name                uniqueid            connected ping loss state\n"
    "#    412 \"Alpha\"             [U:1:111111111]     05:32       67    0 active\n"
    "#    398 \"Beta \"quoted\"\"     [U:1:5]             1:02:11     45    0 active\n"
    "#    400 \"Bot\"               BOT                                     active\n"
    "#    412 \"Gamma\"             STEAM_0:0:1         00:12       80    0 spawning\n"
    "#      7 \"Delta\"             76561198071376839   12:00       12    0 active\n"
    "some other console output\n";

// Ids compare as numbers, so 7 comes before 398. Alpha and Gamma share 412 and must stay in
// listing order, which calls for a stable sort.
TEST(ParseStatus, SortsByUserIdKeepingListingOrderOfEqualIds) {
    EXPECT_EQ(
        names(parse_status(LISTING)),
        (std::vector<std::string>{"7 Delta", "398 Beta \"quoted\"", "412 Alpha", "412 Gamma"}));
}

TEST(ParseStatus, CrLfLineEndsGiveTheSamePlayers) {
    std::string crlf;
    for (const char* c = LISTING; *c; ++c) {
        if (*c == '\n') {
            crlf += '\r';
        }
        crlf += *c;
    }
    const auto lf = parse_status(LISTING);
    const auto cr = parse_status(crlf);
    // Equal names also mean equal sizes, so the loop below can index both lists; it compares the
    // time and the account, which names leaves out.
    ASSERT_EQ(names(cr), names(lf));
    for (std::size_t i = 0; i < lf.size(); ++i) {
        EXPECT_EQ(cr[i].connected_str, lf[i].connected_str);
        EXPECT_EQ(cr[i].steamid.as_64(), lf[i].steamid.as_64());
    }
}

TEST(ParseStatus, NothingToFind) {
    for (const char* text : {"", "\n", "\n\n#\n# \n", "hello world", "#######"}) {
        EXPECT_TRUE(parse_status(text).empty()) << text;
    }
}

TEST(ParseStatus, IllFormedUtf8NeverHidesANeighbouringLine) {
    const std::string text = std::string("# 1 \"a\xF0\x9F\" [U:1:5] 1:00\n") +
                             "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xFF\n" +
                             "# 2 \"b\" [U:1:5] 1:00\n" + "# 3 \"\xE2\x80" + "\n" +
                             "# 4 \"c\" [U:1:5] 1:00";
    EXPECT_EQ(names(parse_status(text)),
              (std::vector<std::string>{"1 a\uFFFD\uFFFD", "2 b", "4 c"}));
}

// A greedy matcher that backtracks naively takes quadratic time or more on these; they must
// come back at once and without exhausting the stack.
TEST(ParseStatus, HugeAdversarialLines) {
    // 1 << 20 is 1048576 bytes, enough for quadratic work to show as a stall.
    const std::size_t size = 1 << 20;
    // Quotes and single spaces: the third quote from the end closes the name, the next quote
    // is the id and the last one the connected text.
    std::string quotes = "# 1 \"";
    while (quotes.size() < size) {
        quotes += "\" ";
    }
    auto players = parse_status(quotes);
    ASSERT_EQ(players.size(), 1u);
    // The 11 bytes outside the name are the 5 of the opening and 6 at the end: three quotes, each
    // followed by a space.
    EXPECT_EQ(players[0].name.size(), quotes.size() - 11);
    EXPECT_EQ(players[0].connected_str, "\"");

    std::string name_run = "# 1 \"";
    // Each quote added here could close the name, with x as the id, but the last quote of the line
    // must win.
    while (name_run.size() < size) {
        name_run += "\" x ";
    }
    name_run += "\" [U:1:5] 1:00";
    players = parse_status(name_run);
    ASSERT_EQ(players.size(), 1u);
    // 5 bytes of opening and 14 from the closing quote to the end make 19.
    EXPECT_EQ(players[0].name.size(), name_run.size() - 19);
    EXPECT_EQ(players[0].connected_str, "1:00");

    // With no second quote the scan must give up after covering the whole line.
    const std::string no_close = "# 1 \"" + std::string(size, 'x');
    EXPECT_TRUE(parse_status(no_close).empty());
}

}  // namespace
