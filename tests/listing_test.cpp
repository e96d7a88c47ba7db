// The listing read once: its players as the line reader finds them one at a time, its server,
// its count and why it holds no players. Every account here is made up.
#include "listing.h"

#include <gtest/gtest.h>

#include "players.h"

#include <algorithm>
#include <string>

namespace {

// The players as the line reader finds them one line at a time, sorted as the table shows them.
std::vector<std::string> players_by_line(std::string_view text) {
    std::vector<Player> players;
    // The bound is <= so that the text after the last line end is read as a line too, even an
    // empty one. Where no line end is left, find gives npos, which min brings down to the text's
    // size; begin then becomes size + 1 and the loop ends. For "ab" that is end 2, begin 3.
    for (std::size_t begin = 0; begin <= text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        if (auto p = parse_player(text.substr(begin, end - begin))) {
            players.push_back(std::move(*p));
        }
        begin = end + 1;
    }
    // The sort must be stable: two players may share a user id, and they then stay in the order of
    // the text, as Scout and Spy, both 412, do in LISTING.
    std::stable_sort(players.begin(), players.end(),
                     [](const Player& a, const Player& b) { return a.userid < b.userid; });
    std::vector<std::string> out;
    for (const Player& p : players) {
        out.push_back(std::to_string(p.userid) + " " + p.name + " " +
                      std::to_string(p.steamid.as_64()) + " " + p.connected_str);
    }
    return out;
}

// One row of the table below: a text and all that reading it must give. Server fields left empty
// mean that no such line was found.
struct ListingCase {
    const char* what;
    std::string text;
    std::vector<std::string> players;  // "<user id> <name>"
    ServerLines server;
    // No value means that no count could be read, which is not the same as a count of 0.
    std::optional<std::size_t> humans;
    // Unknown is expected both when players were found and when there are none but no reason is
    // recognised.
    NoPlayers why_none;
};

// GoogleTest finds this function by the argument's type, so it must stay in the same namespace as
// ListingCase. A failing case is then shown by its name, not by the bytes of the struct.
void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.what;
}

class ReadListing : public testing::TestWithParam<ListingCase> {};

// The players are checked twice: against the names written in the case, and then in full against
// what parse_player finds line by line in the same text. The second check catches a difference
// between the two ways of reading even where the case's own expectation does not show it.
TEST_P(ReadListing, ReadsEachPart) {
    const ListingCase& c = GetParam();
    const Listing listing = read_listing(c.text);
    EXPECT_EQ(names(listing.players), c.players);
    EXPECT_EQ(listing.server.hostname, c.server.hostname);
    EXPECT_EQ(listing.server.map, c.server.map);
    EXPECT_EQ(listing.server.address, c.server.address);
    EXPECT_EQ(listing.humans, c.humans);
    EXPECT_EQ(listing.why_none, c.why_none);

    // Built in the same form as in players_by_line, with the account and the connected time, which
    // the case's expected players leave out. The two forms must be changed together.
    std::vector<std::string> whole;
    for (const Player& p : listing.players) {
        whole.push_back(std::to_string(p.userid) + " " + p.name + " " +
                        std::to_string(p.steamid.as_64()) + " " + p.connected_str);
    }
    EXPECT_EQ(whole, players_by_line(c.text));
}

// The rows are chosen for their edges: a user id used twice, a bot without an account, a name with
// quotes inside it, and user id 7 standing after 412. The text "# userid" must stay, since the
// case of a listing cut short starts there: if it were not found, substr would throw.
const std::string LISTING =
    "hostname: Test Server #3\n"
    "version : 8622567/24 8622567 secure\n"
    "udp/ip  : 192.0.2.7:27015  (public ip: 192.0.2.7)\n"
    "map     : pl_upward at: 0 x, 0 y, 0 z\n"
    "players : 3 humans, 1 bots (24 max)\n"
    "# userid name                uniqueid            connected ping loss state\n"
    "#    412 \"Scout\"             [U:1:1001]          05:32       67    0 active\n"
    "#    400 \"Bot\"               BOT                                     active\n"
    "#      7 \"Medic \"x\"\"         [U:1:1002]          1:02:11     45    0 active\n"
    "#    412 \"Spy\"               [U:1:1003]          00:12       80    0 spawning\n";

// Only the first part of each value is kept: the map ends before " at:", the address before the
// public one in brackets.
const ServerLines TEST_SERVER{"Test Server #3", "pl_upward", "192.0.2.7:27015"};
// Sorted by user id, so Medic comes first though he stands later in the text. The bot is left out.
const std::vector<std::string> TEST_PLAYERS{"7 Medic \"x\"", "412 Scout", "412 Spy"};

// Doubles as a check that no "\r" is left over in a value, since the same results are expected as
// for LISTING itself.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return out;
}

// Must stay above STAMPED, which is built from it: constants of one file are initialised in the
// order in which they stand.
const std::string STAMP = "12/14/2026 - 20:13:45: ";
const std::string STAMPED = STAMP + "#    412 \"Scout\" [U:1:1001] 05:32 67 0 active\n";
const std::string CS_LINE = "# 2 1 \"Scout\" STEAM_1:0:1 02:12 55 0 active\n";
// 1,048,576 characters, for the cases with one very long line.
const std::size_t HUGE_LINE = 1 << 20;

// The reasons have an order: any player found leaves Unknown, then timestamps win over another
// game's listing. For each header the first line with a value counts, so the empty "hostname :" is
// passed over and "First" beats "Second"; a count of 0 humans is a value too, and the later 5 is
// not taken. The huge hostname ends as 79 letters and an ellipsis, which is three bytes in UTF-8.
// In the huge player line the last of the HUGE_LINE quotes closes the name, so HUGE_LINE - 1 of
// them belong to it.
INSTANTIATE_TEST_SUITE_P(
    Listing, ReadListing,
    testing::Values(
        ListingCase{"a whole listing", LISTING, TEST_PLAYERS, TEST_SERVER, 3, NoPlayers::Unknown},
        ListingCase{"CR LF line ends", crlf(LISTING), TEST_PLAYERS, TEST_SERVER, 3,
                    NoPlayers::Unknown},
        ListingCase{"header lines in any order, the first with a value kept",
                    " map:\tcp_dustbowl\n"
                    "hostname :\n"
                    "players: 0 humans\n"
                    "udp/ip : 192.0.2.9:27016\r\n"
                    "hostname : \tFirst  \r\n"
                    "players : 5 humans, 0 bots\n"
                    "hostname: Second\n"
                    "map : ctf_2fort\n",
                    {},
                    {"First", "cp_dustbowl", "192.0.2.9:27016"},
                    0,
                    NoPlayers::Unknown},
        ListingCase{"header and count lines among player lines are still read",
                    "# 5 \"a\" [U:1:1001] 1:00\n# hostname: no\nhostname: Late\n"
                    "  players :\t12 humans\n",
                    {"5 a"},
                    {"Late", "", ""},
                    12,
                    NoPlayers::Unknown},
        ListingCase{
            "a listing cut short",
            "players : 21 humans, 3 bots (64 max)\n" + LISTING.substr(LISTING.find("# userid")),
            TEST_PLAYERS,
            {},
            21,
            NoPlayers::Unknown},
        ListingCase{"counts of seven digits and without humans are none",
                    "players : 1234567 humans\nplayers : 4 bots\nplayers 4 humans\n",
                    {},
                    {},
                    std::nullopt,
                    NoPlayers::Unknown},
        ListingCase{"no text", "", {}, {}, std::nullopt, NoPlayers::NoText},
        ListingCase{
            "only white space", " \r\n\t\n\xE3\x80\x80\n", {}, {}, std::nullopt, NoPlayers::NoText},
        ListingCase{
            "a byte that is no UTF-8 is text", " \x85\n", {}, {}, std::nullopt, NoPlayers::Unknown},
        ListingCase{
            "console.log's timestamps", STAMPED, {}, {}, std::nullopt, NoPlayers::Timestamps},
        ListingCase{"a prefix without a colon is no timestamp",
                    "note # 412 \"Scout\" [U:1:1001] 05:32\n",
                    {},
                    {},
                    std::nullopt,
                    NoPlayers::Unknown},
        ListingCase{"a timestamped bot is no player line",
                    STAMP + "#    400 \"Bot\" BOT active\n",
                    {},
                    {},
                    std::nullopt,
                    NoPlayers::Unknown},
        ListingCase{
            "Counter-Strike's listing", CS_LINE, {}, {}, std::nullopt, NoPlayers::OtherGame},
        ListingCase{"Counter-Strike's newer listing",
                    "---------players--------\n  id name\n",
                    {},
                    {},
                    std::nullopt,
                    NoPlayers::OtherGame},
        ListingCase{"timestamps come before another game",
                    CS_LINE + STAMPED,
                    {},
                    {},
                    std::nullopt,
                    NoPlayers::Timestamps},
        ListingCase{"with players there is no reason", CS_LINE + STAMPED + LISTING, TEST_PLAYERS,
                    TEST_SERVER, 3, NoPlayers::Unknown},
        ListingCase{"a huge hostname is cut",
                    "hostname: " + std::string(HUGE_LINE, 'x') + "\n",
                    {},
                    {std::string(79, 'x') + "\xE2\x80\xA6", "", ""},
                    std::nullopt,
                    NoPlayers::Unknown},
        ListingCase{"a huge timestamped line",
                    STAMP + "# 1 \"" + std::string(HUGE_LINE, ' ') + "\" [U:1:1001] 1:00",
                    {},
                    {},
                    std::nullopt,
                    NoPlayers::Timestamps},
        ListingCase{"a huge player line after huge white space",
                    std::string(HUGE_LINE, ' ') + "\n# 1 \"" + std::string(HUGE_LINE, '"') +
                        " [U:1:1001] 1:00",
                    {"1 " + std::string(HUGE_LINE - 1, '"')},
                    {},
                    std::nullopt,
                    NoPlayers::Unknown}),
    [](const testing::TestParamInfo<ListingCase>& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and each must be
        // unique in the suite. "CR LF line ends" becomes "CR_LF_line_ends"; two cases that differ
        // only in punctuation would get the same name.
        std::string s;
        for (char ch : std::string(info.param.what)) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char may hold.
            s += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return s;
    });

// The shorter way in, for callers that want the players alone, must give the same ones in the same
// order as read_listing.
TEST(Listing, ParseStatusGivesItsPlayers) {
    EXPECT_EQ(names(parse_status(LISTING)), TEST_PLAYERS);
}

}  // namespace
