// What the notice says of a listing. Every account here is made up.
#include "legible.h"
#include "listing.h"
#include "notice_text.h"

#include <gtest/gtest.h>

namespace {

// The lists below hold the addresses of these players, so they have to outlive every notice made
// from them.
const Player SCOUT(412, "Scout Main", "[U:1:123456]", "05:32");
const Player MEDIC(431, "Medic!", "[U:1:654321]", "00:41");

// The ellipsis counts towards the bound: "Scout Main" cut to 8 keeps 7 characters and adds it,
// while "Scout Ma" is exactly 8 and stays whole.
TEST(Legible, TextIsCutToItsBound) {
    const struct {
        std::string text;
        std::size_t chars;
        std::string shown;
    } cases[] = {
        {"Scout", 8, "Scout"},
        {"Scout Main", 8, "Scout M\xE2\x80\xA6"},
        {"Scout Ma", 8, "Scout Ma"},
        // A character is one, however many bytes it takes.
        {"\xCE\xA3niper \xE2\x98\x82 abc", 9, "\xCE\xA3niper \xE2\x98\x82\xE2\x80\xA6"},
        // Line breaks and other controls are spaces; bytes that are no UTF-8, U+FFFD.
        {"a\nb\tc\x01"
         "d\xFF",
         20, "a b c d\xEF\xBF\xBD"},
        {std::string(4 << 20, 'x'), 3, "xx\xE2\x80\xA6"},
    };
    // Only the first 40 bytes go into a failure's message, since one case is 4 MiB long.
    for (const auto& c : cases) {
        EXPECT_EQ(legible::cut(c.text, c.chars), c.shown) << c.text.substr(0, 40);
    }
}

// The second argument is the number of players on lists in all, which may be more than those
// passed in. One player passed with a total of 4 gives "and 3 more", and a total of 0 gives an
// empty message.
TEST(Notice, NamesWhatMarksAndListsSay) {
    const Source list{"Example list", "example.json"};
    const Source bots{"Bots.JSON", "Bots.JSON"};
    // Each entry points at its source instead of holding it, so the sources are declared first and
    // live until the end of the test.
    const std::vector<Listed> scout{{&YOUR_MARKS, {"cheater"}, {}, {}, {}, true},
                                    {&bots, {"bot"}, {}, {}, {}, false}};
    const std::vector<Listed> medic{{&list, {"suspicious"}, {}, {}, {}, false}};
    EXPECT_EQ(on_your_lists({{&SCOUT, scout}, {&MEDIC, medic}}, 2).text(),
              "On your lists: #412 Scout Main (cheater, your marks; bot, Bots.JSON); "
              "#431 Medic! (suspicious, Example list)");
    EXPECT_EQ(on_your_lists({{&SCOUT, scout}}, 4).text(),
              "On your lists: #412 Scout Main (cheater, your marks; bot, Bots.JSON); and 3 more");
    EXPECT_TRUE(on_your_lists({}, 0).empty());
}

// The number of players loaded is given by hand, not counted from the text, and 0 selects the
// message for a listing without player lines.
struct NoticeCase {
    const char* what;
    std::string text;
    std::size_t loaded;
    std::string says;
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.what;
}

class Notice : public testing::TestWithParam<NoticeCase> {};

// With players loaded, the notice compares them with the humans the header counts, leaving bots
// out: 4 loaded of "21 humans, 3 bots" reads as 4 of 21. Without such a count there is nothing to
// compare, so nothing is said. With none loaded, the reason the reader recorded selects the hint.
TEST_P(Notice, SaysWhatTheListingLacks) {
    const NoticeCase& c = GetParam();
    const Listing listing = read_listing(c.text);
    EXPECT_EQ(c.loaded > 0 ? (listing.humans ? cut_short(*listing.humans, c.loaded) : "")
                           : no_player_lines(listing.why_none, true),
              c.says);
}

// The hints are appended to this sentence, each beginning with its own space.
const std::string NO_LINES =
    "The clipboard held no player lines, so the table still shows the previous listing.";

// The prefix makes these run as Listings/Notice, apart from the plain Notice test above.
INSTANTIATE_TEST_SUITE_P(
    Listings, Notice,
    testing::Values(
        NoticeCase{"a whole listing", "players : 2 humans, 0 bots (24 max)\n", 2, ""},
        NoticeCase{"a listing without the count", "hostname: x\n", 2, ""},
        NoticeCase{"a listing cut short", "hostname: x\nplayers : 21 humans, 3 bots (64 max)\n", 4,
                   "This listing holds 4 of the 21 players the server counts: the game cuts long "
                   "status listings short, so some players are missing from the table."},
        NoticeCase{"no player lines", "status\nhostname: x\n", 0, NO_LINES},
        NoticeCase{"an empty clipboard", " \n", 0, NO_LINES + " It held no text at all."},
        NoticeCase{"lines from console.log",
                   "12/14/2026 - 20:13:45: #    412 \"Scout Main\" [U:1:123456] 05:32 67 0 "
                   "active\n",
                   0,
                   NO_LINES +
                       " The lines have a timestamp before the #, as console.log writes them: "
                       "copy them from the game's console instead."},
        NoticeCase{"Counter-Strike's listing", "# 2 1 \"Scout\" STEAM_1:0:1 02:12 55 0 active\n", 0,
                   NO_LINES + " The lines are another game's status listing (Counter-Strike's), "
                              "which Lystrel does not read."}));

}  // namespace
