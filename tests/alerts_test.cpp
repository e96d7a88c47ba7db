// What the desktop is told while the user plays, and the waves of bots the notice tells: the
// session alone, as a window would be told. Every account here is made up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alerts_unit.h"
#include "marks_file.h"
#include "marks_unit.h"
#include "preferences.h"
#include "steamid.h"
#include "trust_unit.h"
#include "waves_unit.h"
#include "workflow.h"

namespace {

constexpr std::int64_t NOW = 1797768000;  // 2026-12-20, noon UTC
// Past the table of account numbers, by its last month's rate: made about 2026-12.
constexpr std::uint64_t FRESH = 2079549905;

// A status line of the listing.
std::string line(std::uint64_t userid, const std::string& name, std::uint64_t account,
                 const std::string& connected = "10:00") {
    return "#  " + std::to_string(userid) + " \"" + name + "\" [U:1:" + std::to_string(account) +
           "] " + connected + " 60 0 active\n";
}

std::string fresh_and_old() {
    std::string text = "hostname: Test Server\n";
    // Five fresh accounts that joined within a minute of each other.
    for (int i = 0; i < 5; ++i) {
        text += line(100 + i, "Fresh " + std::to_string(i), FRESH + 1000 * i,
                     "02:" + std::to_string(10 + 10 * i));
    }
    // Six old accounts that came together, a party of regulars.
    for (int i = 0; i < 6; ++i) {
        text += line(200 + i, "Regular " + std::to_string(i), 100000001 + i,
                     "30:0" + std::to_string(i));
    }
    return text;
}

bool has_wave_line(const RowFacts& facts) {
    for (const std::string& l : facts.lines) {
        if (l.rfind("Bot wave: ", 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(Workflow, FiveFreshAccountsAreABotWaveAndSixOldOnesAreNot) {
    auto session = started(NOW);
    load(*session, fresh_and_old(), NOW);
    const std::vector<std::string> lines = notice(*session);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "Bot wave: #100 Fresh 0; #101 Fresh 1; #102 Fresh 2; #103 Fresh 3; #104 Fresh 4 (5 "
              "new accounts, made about 2026-12)");
    const OnScreen& shown = *session->on_screen();
    for (std::size_t row = 0; row < shown.players.size(); ++row) {
        const bool fresh = shown.players[row].userid < 200;
        EXPECT_EQ(has_wave_line(session->row_facts(row)), fresh) << shown.players[row].name;
        EXPECT_EQ(session->tints()[row], fresh ? Tint::Name : Tint::None)
            << shown.players[row].name;
    }
    const std::vector<std::string> fresh_lines = session->row_facts(0).lines;
    EXPECT_NE(std::find(fresh_lines.begin(), fresh_lines.end(),
                        "Bot wave: one of 5 new accounts, made about 2026-12, that were never met "
                        "before and joined within minutes of each other"),
              fresh_lines.end());
    // Alerts are off unless chosen, while the console is not followed.
    EXPECT_FALSE(session->units().alerts.on());
    EXPECT_EQ(session->units().alerts.latest(), nullptr);
}

// Accounts met in an earlier game are no wave, nor are those the user trusts.
TEST_F(Workflow, AccountsMetBeforeOrTrustedAreNoWave) {
    {
        auto session = started(NOW);
        load(*session, fresh_and_old(), NOW - 2 * 86400);
        ASSERT_EQ(session->units().waves.waves().size(), 1u);
        load(*session, fresh_and_old(), NOW);
        EXPECT_TRUE(session->units().waves.waves().empty());
    }
}

TEST_F(Workflow, TrustedAccountsAreNoWave) {
    auto session = started(NOW);
    for (int i = 0; i < 3; ++i) {
        session->units().trust.set_trusted(
            SteamID("[U:1:" + std::to_string(FRESH + 1000 * i) + "]").as_64(), true);
    }
    load(*session, fresh_and_old(), NOW);
    EXPECT_TRUE(session->units().waves.waves().empty());
}

namespace {

const char* const LIST = R"({"file_info": {"title": "Made-up list"}, "players": [
    {"steamid": "[U:1:654321]", "attributes": ["cheater"]},
    {"steamid": "[U:1:654322]", "attributes": ["cheater"]},
    {"steamid": "[U:1:654323]", "attributes": ["bot"]},
    {"steamid": "[U:1:654324]", "attributes": ["cheater"]},
    {"steamid": "[U:1:654325]", "attributes": ["cheater"]},
    {"steamid": "[U:1:654326]", "attributes": ["suspicious"]}]})";

std::string listing(const std::vector<std::string>& lines) {
    std::string text = "hostname: Test Server\n";
    for (const std::string& l : lines) {
        text += l;
    }
    return text;
}

}  // namespace

// A Load that brings players to look at makes one alert naming them; the same players again
// make none, until one leaves and comes back. Trusted players make none.
TEST_F(Workflow, AnAlertNamesThePlayersALoadBringsOnce) {
    list("made-up.json", LIST);
    MarksFile(dir / "lystrel-players.json")
        .set_attribute(Player(1, "Scout", "[U:1:5555]", ""), SUSPICIOUS, true, NOW);
    auto session = started(NOW);
    AlertsUnit& alerts = session->units().alerts;
    ASSERT_TRUE(alerts.set_on(true));
    Told told;
    const auto watch = session->watch(told);

    const std::string zorblax = line(412, "Zorblax Cheater", 654321);
    const std::string scout = line(413, "Scout", 5555);
    const std::string plain = line(414, "Plain", 777);
    load(*session, listing({plain, zorblax, scout}), NOW);
    ASSERT_NE(alerts.latest(), nullptr);
    EXPECT_TRUE(told.take() & ALERT);
    EXPECT_EQ(alerts.latest()->title, "2 players to look at have joined");
    EXPECT_EQ(alerts.latest()->text,
              "Zorblax Cheater: cheater, Made-up list\n"
              "Scout: suspicious, your marks");
    EXPECT_EQ(alerts.latest()->account, SteamID("[U:1:654321]").as_64());
    EXPECT_EQ(alerts.latest()->serial, 1u);

    // The next block of the same game: no one new.
    load(*session, listing({plain, zorblax, scout}), NOW + 60);
    EXPECT_EQ(alerts.latest()->serial, 1u);
    EXPECT_FALSE(told.take() & ALERT);
    // Zorblax leaves, and comes back.
    load(*session, listing({plain, scout}), NOW + 120);
    EXPECT_EQ(alerts.latest()->serial, 1u);
    load(*session, listing({plain, scout, zorblax}), NOW + 180);
    EXPECT_EQ(alerts.latest()->serial, 2u);
    EXPECT_EQ(alerts.latest()->title, "1 player to look at has joined");
    EXPECT_EQ(alerts.latest()->text, "Zorblax Cheater: cheater, Made-up list");

    // More than three: the rest counted. A trusted one is not named.
    session->units().trust.set_trusted(SteamID("[U:1:654326]").as_64(), true);
    load(*session,
         listing({plain, line(2, "Two", 654322), line(3, "Three", 654323), line(4, "Four", 654324),
                  line(5, "Five", 654325), line(6, "Six", 654326)}),
         NOW + 240);
    EXPECT_EQ(alerts.latest()->serial, 3u);
    EXPECT_EQ(alerts.latest()->title, "4 players to look at have joined");
    EXPECT_EQ(alerts.latest()->text,
              "Two: cheater, Made-up list\nThree: bot, Made-up list\n"
              "Four: cheater, Made-up list\nand 1 more");
    // A new game.
    session->clear();
    load(*session, listing({zorblax}), NOW + 300);
    EXPECT_EQ(alerts.latest()->serial, 4u);
}

// Only of cheaters and bots, when chosen; none while off, and what came meanwhile is no news
// once they are on again.
TEST_F(Workflow, AlertsAreChosenInThePreferences) {
    list("made-up.json", LIST);
    auto session = started(NOW);
    AlertsUnit& alerts = session->units().alerts;
    EXPECT_FALSE(alerts.on());  // the console is not followed
    ASSERT_TRUE(alerts.set_on(true));
    ASSERT_TRUE(alerts.set_cheaters_only(true));
    EXPECT_TRUE(alerts.cheaters_only());
    load(*session, listing({line(6, "Six", 654326)}), NOW);
    EXPECT_EQ(alerts.latest(), nullptr);
    load(*session, listing({line(6, "Six", 654326), line(3, "Three", 654323)}), NOW + 60);
    ASSERT_NE(alerts.latest(), nullptr);
    EXPECT_EQ(alerts.latest()->text, "Three: bot, Made-up list");

    ASSERT_TRUE(alerts.set_on(false));
    load(*session, listing({line(2, "Two", 654322)}), NOW + 120);
    EXPECT_EQ(alerts.latest()->serial, 1u);
    ASSERT_TRUE(alerts.set_on(true));
    load(*session, listing({line(2, "Two", 654322)}), NOW + 180);
    EXPECT_EQ(alerts.latest()->serial, 1u);
    // Kept for the next start.
    const Preferences kept(dir / "lystrel-preferences.json");
    EXPECT_EQ(kept.notifications(), true);
    EXPECT_TRUE(kept.notify_cheaters_only());
}

// A bot wave is told too, once.
TEST_F(Workflow, ABotWaveMakesAnAlert) {
    auto session = started(NOW);
    AlertsUnit& alerts = session->units().alerts;
    ASSERT_TRUE(alerts.set_on(true));
    load(*session, fresh_and_old(), NOW);
    ASSERT_NE(alerts.latest(), nullptr);
    EXPECT_EQ(alerts.latest()->title, "A bot wave has joined");
    EXPECT_EQ(alerts.latest()->text, "Bot wave: Fresh 0, Fresh 1, Fresh 2 and 2 more");
    EXPECT_EQ(alerts.latest()->account, session->on_screen()->players[0].steamid.as_64());
    load(*session, fresh_and_old(), NOW + 60);
    EXPECT_EQ(alerts.latest()->serial, 1u);
}

// A player a rule marks, on no list: the alert and the chat warning say what the rule says, and
// which rules file.
TEST_F(Workflow, ARulesMarkGivesTheReasonAndTheFile) {
    list("rules.json", R"({"file_info": {"title": "Made-up rules"}, "rules": [
        {"description": "lag bots", "actions": {"transient_mark": ["cheater"]},
         "triggers": {"username_text_match": {"mode": "starts_with", "patterns": ["Lag"]}}}]})");
    auto session = started(NOW);
    ASSERT_TRUE(session->units().alerts.set_on(true));
    load(*session, listing({line(7, "Lag 1", 4242), line(8, "Plain", 4343)}), NOW);
    const RowFacts facts = session->row_facts(0);
    EXPECT_EQ(facts.reason, "cheater");
    EXPECT_EQ(facts.marked_by, "Made-up rules");
    ASSERT_NE(session->units().alerts.latest(), nullptr);
    EXPECT_EQ(session->units().alerts.latest()->text, "Lag 1: cheater, Made-up rules");
}

// A player marked while in the game did not join: the next Load names no one.
TEST_F(Workflow, APlayerMarkedInTheGameIsNoNews) {
    auto session = started(NOW);
    ASSERT_TRUE(session->units().alerts.set_on(true));
    const std::string old_timer = line(9, "Old Timer", 9191);
    load(*session, listing({old_timer}), NOW);
    EXPECT_EQ(session->units().alerts.latest(), nullptr);
    session->units().marks.set_mark(session->on_screen()->players[0], CHEATER, true, NOW);
    load(*session, listing({old_timer}), NOW + 60);
    EXPECT_EQ(session->units().alerts.latest(), nullptr);
}

// Rows whose connected time does not read say nothing of when they joined: no wave of them.
TEST_F(Workflow, RowsWithoutAConnectedTimeAreNoWave) {
    std::string text = "hostname: Test Server\n";
    for (int i = 0; i < 4; ++i) {
        text += line(100 + i, "Spawning " + std::to_string(i), FRESH + 1000 * i, "spawning");
    }
    auto session = started(NOW);
    load(*session, text, NOW);
    EXPECT_TRUE(session->units().waves.waves().empty());
}

// Newer than the table of account numbers reaches, but by its estimate a year old: the table is
// old itself, and its estimate says they are not fresh.
TEST_F(Workflow, AccountsAYearOldAreNoWaveThoughNewerThanTheTable) {
    constexpr std::uint64_t YEAR_BEFORE = FRESH - 14 * 9899994;  // about 2025-10
    std::string text = "hostname: Test Server\n";
    for (int i = 0; i < 4; ++i) {
        text += line(100 + i, "Party " + std::to_string(i), YEAR_BEFORE + 1000 * i, "02:00");
    }
    auto session = started(NOW);
    load(*session, text, NOW);
    EXPECT_TRUE(session->units().waves.waves().empty());
}
