// The report for admins that Copy player copies: every part the row's facts hold, said once and
// in order, the player's own text without its controls. Every account here is made up.
#include "report_text.h"

#include <gtest/gtest.h>

#include "marks_unit.h"
#include "workflow.h"

namespace {

// Noon, so that AT + 5 reads as 12:00:05 and AT + 86400 as the same hour of the next day.
constexpr std::int64_t AT = 1765800000;  // 2025-12-15 12:00:00 UTC

// All four are forms of the one account number 123456: 2 * 61728 + 0 gives the Steam2 id, and
// 76561197960265728 + 123456 the Steam64 id.
const char* const ID_LINES =
    "Steam2: STEAM_1:0:61728\n"
    "Steam3: [U:1:123456]\n"
    "Steam64: 76561197960389184\n"
    "Profile: https://steamcommunity.com/profiles/76561197960389184\n";

TEST(Report, SaysEachPartOfTheFacts) {
    OnScreen pasted;
    pasted.server = {"Made-up Server", "pl_upward", "203.0.113.5:27015"};
    pasted.time = AT;
    OnScreen from_console = pasted;
    from_console.from_console = true;
    OnScreen bare;  // a listing without header lines
    bare.time = AT;
    RowFacts marked;
    marked.lines = {"Your marks: cheater", "1 VAC ban, the last 120 days ago", "Account made 2010"};
    // The first two lines are the reasons, so the expected report quotes those and leaves out
    // "Account made 2010".
    marked.why = 2;
    RowFacts named;
    named.names_before = {"Old\x01Name", "Older"};
    RowFacts chatty;
    // A message with time 0 is quoted without a time in brackets. The control characters \x01 and
    // \x7F vanish from the text, with no space put in their place.
    chatty.chat = {{AT + 5, "join my\x01 discord"}, {0, "heard\x7F before"}};
    const struct {
        const OnScreen* listing;
        const char* name;
        RowFacts facts;
        std::string report;
    } cases[] = {
        {&pasted, "Scout\nMain", RowFacts(),
         std::string("Server: Made-up Server\nAddress: 203.0.113.5:27015\nMap: pl_upward\n"
                     "Status listing loaded at 2025-12-15 12:00:00 UTC\nPlayer: ScoutMain\n") +
             ID_LINES},
        {&from_console, "Scout", marked,
         std::string("Server: Made-up Server\nAddress: 203.0.113.5:27015\nMap: pl_upward\n"
                     "Status listing written by the game at 2025-12-15 12:00:00 UTC\n"
                     "Player: Scout\n") +
             ID_LINES +
             "Why Lystrel marks this player:\n  Your marks: cheater\n"
             "  1 VAC ban, the last 120 days ago\n"},
        {&bare, "Scout", named,
         std::string("Status listing loaded at 2025-12-15 12:00:00 UTC\nPlayer: Scout\n"
                     "Earlier names: OldName, Older\n") +
             ID_LINES},
        {nullptr, "Scout", chatty,
         std::string("Player: Scout\n") + ID_LINES +
             "Said in this game:\n  [2025-12-15 12:00:05 UTC] join my discord\n"
             "  heard before\n"},
    };
    // With a null listing the report starts at the Player line; with a bare one the status line
    // stays and the Server, Address and Map lines go.
    for (const auto& c : cases) {
        EXPECT_EQ(report_text(c.listing, Player(1, c.name, "[U:1:123456]", ""), c.facts), c.report)
            << c.name;
    }
}

// Only the newest messages, each bounded: a flood of chat stays a post's length.
TEST(Report, QuotesTheLastMessagesEachCut) {
    // Thirty messages numbered 0 to 29, each over 500 characters long: 0 to 9 must be gone, and 10
    // is the first of the twenty quoted.
    RowFacts facts;
    for (int i = 0; i < 30; ++i) {
        facts.chat.push_back({0, std::to_string(i) + std::string(500, 'x')});
    }
    const std::string report = report_text(nullptr, Player(1, "S", "[U:1:123456]", ""), facts);
    EXPECT_EQ(report.find("\n  9x"), std::string::npos);
    const std::size_t first = report.find("\n  10x");
    ASSERT_NE(first, std::string::npos);
    const std::size_t end = report.find('\n', first + 1);
    // The 3 skipped are the line break and the two spaces of indent. "10", the x's and the
    // ellipsis make 2 + (REPORT_MESSAGE_CHARS - 3) + 1 characters; the ellipsis counts as one,
    // though it is three bytes.
    EXPECT_EQ(report.substr(first + 3, end - first - 3),
              "10" + std::string(REPORT_MESSAGE_CHARS - 3, 'x') + "\xE2\x80\xA6");
    EXPECT_NE(report.find("\n  29x"), std::string::npos);
}

// The row's facts in the session: what marks the player, and the names the history met the
// account under before.
TEST_F(Workflow, TheRowsReportHoldsItsMarksAndEarlierNames) {
    {
        // The scope lets go of the first session before the second starts, so the earlier name has
        // to come from the kept history.
        auto session = started();
        load(*session, "#  431 \"Scout Main\" [U:1:123456] 00:41 50 0 active\n", AT);
    }
    auto session = started();
    // The same account under a new name, a day later. The listing has a hostname and no address or
    // map, so the report has no such lines.
    load(*session, "hostname: Made-up Server\n#  500 \"Sniper\" [U:1:123456] 00:05 50 0 active\n",
         AT + 86400);
    session->units().marks.set_mark(session->on_screen()->players[0], "cheater", true, AT);
    EXPECT_EQ(session->row_facts(0).report,
              std::string("Server: Made-up Server\n"
                          "Status listing loaded at 2025-12-16 12:00:00 UTC\nPlayer: Sniper\n"
                          "Earlier names: Scout Main\n") +
                  ID_LINES + "Why Lystrel marks this player:\n  Your marks: cheater\n");
}

}  // namespace
