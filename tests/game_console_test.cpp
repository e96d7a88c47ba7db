// The game's console followed by the session: status typed in the game becomes a Load, chat
// reaches the row menu and the rules, and a log that cannot be followed is said. The home folder
// is a made-up one, with Steam where Flatpak puts it and the game in a second library.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "console_unit.h"
#include "history.h"
#include "marks_file.h"
#include "marks_unit.h"
#include "preferences.h"
#include "utf8.h"
#include "workflow.h"

#ifndef _WIN32

namespace fs = std::filesystem;

namespace {

std::string block(const std::string& hostname, const std::vector<std::string>& players) {
    std::string out = "hostname: " + hostname +
                      "\nmap     : pl_upward at: 0 x, 0 y, 0 z\n"
                      "# userid name                uniqueid            connected ping loss "
                      "state\n";
    for (const std::string& p : players) {
        out += p + "\n";
    }
    return out;
}

const std::string SCOUT = "#    412 \"Scout Main\"  [U:1:1001]  05:32  67  0 active";
const std::string SNIPER = "#    413 \"Sniper\"      [U:1:1002]  01:02  40  0 active";
const std::string COPY_1 = "#    414 \"Twin\"        [U:1:1003]  00:12  80  0 active";
const std::string COPY_2 = "#    415 \"Twin\"        [U:1:1004]  00:13  80  0 active";

}  // namespace

class GameConsole : public Workflow {
  protected:
    void SetUp() override {
        Workflow::SetUp();
        const char* was = std::getenv("HOME");
        home_was = was ? was : "";
        const fs::path home = dir / "home";
        const fs::path steam = home / ".var/app/com.valvesoftware.Steam/.local/share/Steam";
        const fs::path library = home / "games";
        log = library / "steamapps/common/Team Fortress 2/tf/console.log";
        fs::create_directories(steam / "steamapps");
        fs::create_directories(log.parent_path());
        files::write(steam / "steamapps/libraryfolders.vdf",
                     "\"libraryfolders\" { \"0\" { \"path\" \"" + files::vdf_escaped(steam) +
                         "\" \"apps\" { } } \"1\" { \"path\" \"" + files::vdf_escaped(library) +
                         "\" \"apps\" { \"440\" \"1\" } } }");
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", home_was.c_str(), 1);
        Workflow::TearDown();
    }

    void append(const std::string& text) const {
        std::ofstream(log, std::ios::app | std::ios::binary) << text;
    }
    // Runs what the jobs hand back until `done` holds; the job that follows the log never ends,
    // so a test that fails gives up after a while rather than hang.
    template <class Done>
    bool until(const Session& session, Done done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        handed.run_until(session,
                         [&] { return done() || std::chrono::steady_clock::now() > give_up; });
        return done();
    }
    // Runs what the jobs hand back until the table shows a player named `name`.
    bool shows(Session& session, const std::string& name) {
        return until(session, [&] {
            const auto& players = session.on_screen()->players;
            return std::any_of(players.begin(), players.end(),
                               [&](const Player& p) { return p.name == name; });
        });
    }
    bool says(Session& session, std::size_t row, const std::string& line) {
        return until(session, [&] {
            const RowFacts f = session.row_facts(row);
            return std::find(f.about.begin(), f.about.end(), line) != f.about.end() ||
                   std::find(f.lines.begin(), f.lines.end(), line) != f.lines.end();
        });
    }

    std::string home_was;
    fs::path log;
};

// Off until the user turns it on: nothing is followed, and a log the game wrote lately is
// offered once, with its button.
TEST_F(GameConsole, OffUntilTurnedOnAndOfferedWhenTheGamePlayedLately) {
    append(block("Made-up Server", {SCOUT}));
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    auto session = started(now);
    EXPECT_FALSE(session->units().console.following());
    EXPECT_TRUE(session->idle());
    EXPECT_TRUE(session->notice().offers("&Follow"));
    ASSERT_EQ(notice(*session).size(), 1u);
    EXPECT_NE(notice(*session)[0].find("console.log"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "lystrel-preferences.json"));

    // Not offered for a log of days ago.
    EXPECT_FALSE(started(now + 3 * 24 * 3600)->notice().offers("&Follow"));
}

// A first start (no file of Lystrel's yet) says what else there is: the Players window, and
// following the game's console, offered where the game is found; the first Load takes it away.
TEST_F(GameConsole, AFirstStartSaysWhatElseThereIs) {
    for (const bool game : {true, false}) {
        SCOPED_TRACE(game ? "the game found" : "no game");
        fs::remove(dir / "lystrel.json");
        if (!game) {
            fs::remove_all(dir / "home");
        }
        auto session = started();
        const std::vector<std::string> said = notice(*session);
        ASSERT_EQ(said.size(), 2u);
        EXPECT_NE(said[0].find("Ctrl+F opens the Players window"), std::string::npos) << said[0];
        EXPECT_NE(said[1].find("follow the game's console"), std::string::npos) << said[1];
        EXPECT_TRUE(session->notice().offers("Show &players"));
        EXPECT_EQ(session->notice().offers("&Follow"), game);
        load(*session, block("Made-up Server", {SCOUT}), 1);
        EXPECT_EQ(notice(*session), std::vector<std::string>{});
    }
    // Started before: nothing of the kind.
    EXPECT_EQ(notice(*started()), std::vector<std::string>{});
}

// Status typed in the game is a Load, from the first block written after following began;
// chat goes to its speaker and feeds the rules, though a chat rule's mark is not kept; an
// emptied log is followed on.
TEST_F(GameConsole, BlocksAreLoadsAndChatFeedsTheRules) {
    list("bots.json", R"({"file_info": {"title": "Bot rules"}, "rules": [{
        "description": "Spam bot",
        "triggers": {"chatmsg_text_match": {"mode": "contains",
                                            "patterns": ["join my discord"]}},
        "actions": {"mark": ["cheater"]}}]})");
    append(block("Made-up Server", {SNIPER}));
    auto session = started();
    ConsoleUnit& console = session->units().console;
    console.set_follow(true);
    EXPECT_TRUE(console.following());
    EXPECT_TRUE(Preferences(dir / "lystrel-preferences.json").follow_console());
    ASSERT_TRUE(until(*session, [&] { return console.reading_log(); }));

    // The block before the start is history; a new one is the table.
    append(block("Made-up Server", {SCOUT, SNIPER}));
    ASSERT_TRUE(shows(*session, "Scout Main"));
    EXPECT_EQ(session->on_screen()->players.size(), 2u);
    EXPECT_EQ(notice(*session).back(), "Following console.log: type status in the game to refresh");

    append("Scout Main :  hello\n*DEAD*(TEAM) Sniper :  JOIN MY DISCORD now\n");
    ASSERT_TRUE(says(*session, 1, "Said: \"JOIN MY DISCORD now\""));
    EXPECT_EQ(session->tints()[1], Tint::Bad);
    EXPECT_EQ(session->tints()[0], Tint::None);
    EXPECT_TRUE(says(*session, 0, "Said: \"hello\""));
    EXPECT_TRUE(says(*session, 1,
                     "Matched on chat, which can be forged: its mark lasts only while "
                     "the rule matches"));
    EXPECT_FALSE(session->row_facts(1).marked);

    // A paste wins until the next block.
    session->load(SNIPER + "\n", 1);
    EXPECT_EQ(session->on_screen()->players.size(), 1u);

    // The game started again: the log emptied, and followed from its start.
    fs::resize_file(log, 0);
    append(block("Made-up Server", {COPY_1, COPY_2, SCOUT}));
    ASSERT_TRUE(shows(*session, "Twin"));
    // Two players of one name: their chat goes to neither, and the menu says so.
    append("Twin :  hi\nScout Main :  still here\n");
    ASSERT_EQ(session->on_screen()->players[0].name, "Scout Main");
    ASSERT_TRUE(says(*session, 0, "Said: \"still here\""));
    EXPECT_TRUE(
        says(*session, 1, "Chat in this name is not told: another player has the same name"));
    for (const std::string& line : session->row_facts(2).lines) {
        EXPECT_EQ(line.find("Said"), std::string::npos) << line;
    }
    // The last three messages are shown.
    append("Scout Main :  1\nScout Main :  2\nScout Main :  3\nSniper :  x\n");
    ASSERT_TRUE(says(*session, 0, "Said: \"3\""));
    const RowFacts f = session->row_facts(0);
    EXPECT_EQ(std::count_if(f.lines.begin(), f.lines.end(),
                            [](const std::string& l) { return l.rfind("Said", 0) == 0; }),
              3);

    console.set_follow(false);
    EXPECT_FALSE(console.following());
    settle(*session);
}

// A game set to German in Steam writes chat in its localisation's forms (made up here, UTF-16
// as the game's files are): its dead chat reaches the row menu and the rules, and a HUD's own
// team form stands over the game's.
TEST_F(GameConsole, AGameInGermanIsReadInItsOwnForms) {
    const fs::path tf = log.parent_path();
    files::write(tf.parent_path().parent_path().parent_path() / "appmanifest_440.acf",
                 "\"AppState\"\n{\n\t\"appid\"\t\t\"440\"\n\t\"UserConfig\"\n\t{\n"
                 "\t\t\"language\"\t\t\"german\"\n\t}\n}\n");
    const auto utf16 = [](const std::string& text) {
        std::string bytes = "\xFF\xFE";
        for (const char16_t unit : utf8::to_utf16(text)) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    fs::create_directories(tf / "resource");
    files::write(tf / "resource" / "tf_german.txt",
                 utf16("\"lang\"\n{\n\"Language\" \"german\"\n\"Tokens\"\n{\n"
                       "\"TF_Chat_AllDead\"\t\"*TOT* %s1 :  %s2\"\n"
                       "\"TF_Chat_Team\"\t\"(TEAM) %s1 :  %s2\"\n}\n}\n"));
    fs::create_directories(tf / "custom" / "made-up hud" / "resource");
    files::write(tf / "custom" / "made-up hud" / "resource" / "chat_german.txt",
                 utf16("\"lang\" { \"Tokens\" { \"TF_Chat_Team\" \"[TEAM] %s1 :  %s2\" } }"));
    list("bots.json", R"({"rules": [{"description": "Spam bot",
        "triggers": {"chatmsg_text_match": {"mode": "contains", "patterns": ["discord"]}},
        "actions": {"mark": ["cheater"]}}]})");
    auto session = started();
    session->units().console.set_follow(true);
    ASSERT_TRUE(until(*session, [&] { return session->units().console.reading_log(); }));
    append(block("Made-up Server", {SCOUT, SNIPER}));
    ASSERT_TRUE(shows(*session, "Scout Main"));

    append("*TOT* Sniper :  join my discord\n[TEAM] Scout Main :  push\n");
    ASSERT_TRUE(says(*session, 1, "Said: \"join my discord\""));
    EXPECT_EQ(session->tints()[1], Tint::Bad);
    EXPECT_TRUE(says(*session, 0, "Said: \"push\""));
    // English's dead form is no form of this game's: it names no player of the listing.
    append("*DEAD* Scout Main :  x\nScout Main :  hallo\n");
    EXPECT_TRUE(says(*session, 0, "Said: \"hallo\""));
    for (const std::string& line : session->row_facts(0).lines) {
        EXPECT_NE(line, "Said: \"x\"");
    }
    session->units().console.set_follow(false);
    settle(*session);
}

// A rule fired by any of its triggers keeps its mark when the name fired it, though chat
// matched too: the name, which chat cannot forge, was enough. Fired by chat alone, it keeps none.
TEST_F(GameConsole, AnyTriggerRuleFiredByTheNameKeepsItsMarkBesideChat) {
    list("any.json", R"({"rules": [{"description": "spam bot", "actions": {"mark": ["cheater"]},
        "triggers": {"mode": "match_any",
                     "username_text_match": {"mode": "equal", "patterns": ["Sniper"]},
                     "chatmsg_text_match": {"mode": "contains", "patterns": ["discord"]}}}]})");
    auto session = started();
    session->units().console.set_follow(true);
    ASSERT_TRUE(until(*session, [&] { return session->units().console.reading_log(); }));
    append(block("Made-up Server", {SCOUT, SNIPER}));
    ASSERT_TRUE(shows(*session, "Sniper"));
    append("Sniper :  join my discord\nScout Main :  my discord too\n");
    ASSERT_TRUE(says(*session, 0, "Said: \"my discord too\""));
    ASSERT_TRUE(says(*session, 1, "Said: \"join my discord\""));
    // Saved beside the window.
    const MarksUnit& marks = session->units().marks;
    ASSERT_TRUE(
        until(*session, [&] { return marks.rule_marks().find(SteamID("[U:1:1002]").as_64()); }));
    const MarksFile kept(dir / "lystrel-rule-marks.json");
    EXPECT_NE(kept.find(SteamID("[U:1:1002]").as_64()), nullptr);
    EXPECT_EQ(kept.find(SteamID("[U:1:1001]").as_64()), nullptr);
    session->units().console.set_follow(false);
    settle(*session);
}

// A player who renames to another's name and " :  " speaks in the new name at once: the line
// splits into two names of the game, and is credited to neither.
TEST_F(GameConsole, ChatAfterARenameIsCreditedToNobodyElse) {
    auto session = started();
    session->units().console.set_follow(true);
    ASSERT_TRUE(until(*session, [&] { return session->units().console.reading_log(); }));
    append(block("Made-up Server", {SCOUT, SNIPER}));
    ASSERT_TRUE(shows(*session, "Sniper"));
    append(
        "Sniper changed name to Scout Main :  x\nScout Main :  x :  I am cheating\n"
        "Scout Main :  hello\n");
    ASSERT_TRUE(says(*session, 0, "Said: \"hello\""));
    for (const std::string& line : session->row_facts(0).about) {
        EXPECT_EQ(line.find("cheating"), std::string::npos) << line;
    }
    session->units().console.set_follow(false);
    settle(*session);
}

// A flood of listings written at once: the newest is the table, and only a few Loads are made,
// not one for each listing.
TEST_F(GameConsole, OfAFloodOfListingsTheNewestWins) {
    auto session = started();
    session->units().console.set_follow(true);
    ASSERT_TRUE(until(*session, [&] { return session->units().console.reading_log(); }));
    struct Loads : Observer {
        int rows = 0;
        void changed(unsigned what) override { rows += (what & ROWS) != 0; }
    } loads;
    const auto watching = session->watch(loads);
    std::string flood;
    for (int i = 0; i < 500; ++i) {
        flood += block("Server " + std::to_string(i), {SCOUT, SNIPER});
    }
    append(flood);
    ASSERT_TRUE(
        until(*session, [&] { return session->on_screen()->server.hostname == "Server 499"; }));
    EXPECT_LE(loads.rows, 10);
    session->units().console.set_follow(false);
    settle(*session);
}

// The game's name changes are kept as the account's other names.
TEST_F(GameConsole, NameChangesAreKeptInTheHistory) {
    auto session = started();
    session->units().console.set_follow(true);
    ASSERT_TRUE(until(*session, [&] { return session->units().console.reading_log(); }));
    append(block("Made-up Server", {SCOUT}));
    ASSERT_TRUE(shows(*session, "Scout Main"));
    append("Scout Main changed name to Scout Alt\n");
    ASSERT_TRUE(until(*session, [&] {
        History h(dir / HISTORY_FILE);
        const auto met = h.met(SteamID("[U:1:1001]").as_64(), "Scout Main", true);
        return met && std::find(met->other_names.begin(), met->other_names.end(), "Scout Alt") !=
                          met->other_names.end();
    }));
    session->units().console.set_follow(false);
    settle(*session);
}

// A log that is no file ends the following, and the notice says why; with no Steam at all, the
// notice says how to choose the log by hand.
TEST_F(GameConsole, WhatCannotBeFollowedIsSaid) {
    auto session = started();
    fs::create_directories(dir / "a folder" / "console.log");
    session->units().console.choose_log(dir / "a folder" / "console.log");
    settle(*session);
    EXPECT_FALSE(session->units().console.following());
    ASSERT_FALSE(notice(*session).empty());
    EXPECT_EQ(notice(*session).back(), "The game's console is no longer followed: " +
                                           (dir / "a folder" / "console.log").u8string() +
                                           " is a folder, not a file.");
    EXPECT_EQ(Preferences(dir / "lystrel-preferences.json").console_log(),
              dir / "a folder" / "console.log");

    setenv("HOME", (dir / "nobody").c_str(), 1);
    fs::remove(dir / "lystrel-preferences.json");
    auto none = started();
    none->units().console.set_follow(true);
    EXPECT_FALSE(none->units().console.following());
    EXPECT_EQ(notice(*none).back(),
              "Steam was not found: choose the game's console.log in Game > Choose console.log.");
}

#endif
