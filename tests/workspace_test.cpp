// The program's workflows without a window: a Load with marks and lists, listings that say
// something about themselves, broken lists, saves that fail, dropped files, and two copies of
// the program changing the same files. Every account here is made up.
#include "workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "files.h"
#include "shown.h"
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

std::vector<std::string> names_of(const Listing& listing) {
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

    auto ws = started();
    const Outcome loaded = ws->load(LISTING, DAY + 60);
    ASSERT_TRUE(loaded.rows);
    EXPECT_EQ(names_of(*loaded.rows), (std::vector<std::string>{"Al\xE2\x80\x8Dpha", "Alpha",
                                                                "Scout Main", "Medic!", "Plain"}));
    EXPECT_EQ(loaded.tints,
              (std::vector<Tint>{Tint::Name, Tint::Name, Tint::Bad, Tint::Suspicious, Tint::None}));
    EXPECT_EQ(loaded.notice,
              std::vector<std::string>{
                  "On your lists: #431 Scout Main (cheater, your marks; bot, Bots.JSON); "
                  "#450 Medic! (suspicious, Example list)"});

    // The row menu's last lines: why the name stands out, what each says, the name last seen.
    const std::string made = "Account made before 2003-10";  // made-up accounts: low numbers
    EXPECT_EQ(ws->row_facts(0).lines,
              (std::vector<std::string>{"Marked: hidden characters, same name as #412", made}));
    const RowFacts scout = ws->row_facts(2);
    EXPECT_EQ(scout.lines,
              (std::vector<std::string>{"Your marks: cheater", "Bots.JSON: bot", made}));
    EXPECT_TRUE(scout.marked);
    EXPECT_EQ(scout.marked_as, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(ws->row_facts(3).lines,
              (std::vector<std::string>{"Example list: suspicious",
                                        "Seen as \"Medic\" on 2023-11-14", made}));
    EXPECT_FALSE(ws->row_facts(3).marked);

    // The Load saw the marked player, under the name it has now.
    EXPECT_EQ(MarksFile(dir / "lystrel-players.json").find(76561197960389184)->seen_name,
              "Scout Main");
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
    const Outcome loaded = started()->load(listing, DAY);
    ASSERT_TRUE(loaded.notice);
    const std::string& line = loaded.notice->at(0);
    EXPECT_EQ(line.substr(line.rfind("; #507")),
              "; #507 Medic 7 (suspicious, Example list); and 3 more");
}

TEST_F(Workflow, ACutShortListingSaysSo) {
    const Outcome loaded = started()->load(
        "hostname: x\nplayers : 21 humans, 3 bots (64 max)\n"
        "#  7 \"One\" [U:1:7] 00:01 50 0 active\n#  8 \"Two\" [U:1:8] 00:01 50 0 active\n",
        DAY);
    ASSERT_TRUE(loaded.rows);
    EXPECT_EQ(loaded.rows->players.size(), 2u);
    EXPECT_EQ(loaded.notice,
              std::vector<std::string>{
                  "This listing holds 2 of the 21 players the server counts: the game cuts long "
                  "status listings short, so some players are missing from the table."});
}

TEST_F(Workflow, APasteWithNoPlayerLinesKeepsTheRowsAndSaysWhy) {
    auto ws = started();
    const Outcome first = ws->load("status\nhostname: x\n", DAY);
    EXPECT_FALSE(first.rows);
    EXPECT_EQ(first.notice, std::vector<std::string>{"The clipboard held no player lines."});

    ws->load(LISTING, DAY);
    const Outcome again = ws->load(
        "12/14/2026 - 20:13:45: #    412 \"Alpha\" [U:1:111111111] 05:32 67 0 active\n", DAY);
    EXPECT_FALSE(again.rows);
    EXPECT_FALSE(again.tints);
    EXPECT_EQ(ws->listing().players.size(), 5u);
    EXPECT_EQ(again.notice,
              std::vector<std::string>{
                  "The clipboard held no player lines, so the table still shows the previous "
                  "listing. The lines have a timestamp before the #, as console.log writes them: "
                  "copy them from the game's console instead."});

    // Clear empties the rows and the notice.
    const Outcome cleared = ws->clear();
    ASSERT_TRUE(cleared.rows);
    EXPECT_TRUE(cleared.rows->players.empty());
    EXPECT_EQ(cleared.notice, std::vector<std::string>{});
}

TEST_F(Workflow, ABrokenListIsToldOfAndLeftAsItIs) {
    list("example.json", R"({"players": [{"steamid": "[U:1:123456]", "attributes": ["racist"]}]})");
    const std::string broken = "{\"players\": [ {\"steamid\": \"[U:1:5]\" ";
    list("broken.json", broken);
    auto ws = std::make_unique<Workspace>(dir);
    ws->start();
    const Outcome read = read_lists(*ws);
    const std::vector<std::string> told{
        "A list could not be read: broken.json: line 1, column 37: the file ends too soon. The "
        "file is left as it is."};
    EXPECT_EQ(read.notice, told);
    const Outcome loaded = ws->load(LISTING, DAY);
    // Its entries count for nothing; the other list's do. Told once, it is not told again at
    // each Load; only when its file changes.
    EXPECT_EQ(loaded.tints,
              (std::vector<Tint>{Tint::Name, Tint::Name, Tint::Bad, Tint::None, Tint::None}));
    EXPECT_EQ(loaded.notice, std::vector<std::string>{"On your lists: #431 Scout Main (racist, "
                                                      "example.json)"});
    EXPECT_EQ(files::read(dir / "lystrel-lists" / "broken.json"), broken);
    EXPECT_EQ(read_lists(*ws).notice, std::nullopt);
    list("broken.json", broken + "]");
    EXPECT_EQ(read_lists(*ws).notice->at(0).rfind("A list could not be read: broken.json", 0), 0u);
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
    auto ws = started();
    const Outcome loaded =
        ws->load(std::string(LISTING) + "#  500 \"" + huge + "\" [U:1:654321] 00:01\n", DAY);
    ASSERT_TRUE(loaded.notice);
    std::size_t characters = 0;
    for (const std::string& line : *loaded.notice) {
        characters += line.size();
    }
    EXPECT_LT(characters, 1000u);
    ASSERT_TRUE(ws->take_lists().notice == std::nullopt);
    for (std::size_t row = 0; row < ws->listing().players.size(); ++row) {
        const RowFacts facts = ws->row_facts(row);
        EXPECT_LE(facts.lines.size(), 10u);
        for (const std::string& line : facts.lines) {
            EXPECT_LE(characters_in(line), shown::LINE) << row;
        }
        EXPECT_LE(characters_in(facts.note), shown::EDIT);
    }
}

// The notice names a few files that could not be read, then how many more.
TEST_F(Workflow, ManyBrokenListsAreCounted) {
    for (int i = 0; i < 50; ++i) {
        list("broken" + std::to_string(i) + ".json", "{}");
    }
    auto ws = std::make_unique<Workspace>(dir);
    ws->start();
    const Outcome read = read_lists(*ws);
    ASSERT_TRUE(read.notice);
    ASSERT_EQ(read.notice->size(), 4u);
    EXPECT_EQ(read.notice->back(), "\xE2\x80\xA6 and 47 more lists could not be read.");
}

TEST_F(Workflow, SavesThatFailAreToldAndTheChangesStayInUse) {
    // Folders where the files should be: no save can replace them.
    fs::create_directory(dir / "lystrel.json");
    fs::create_directory(dir / "lystrel-players.json");
    Workspace ws(dir);
    const std::string not_saved =
        "Your columns could not be saved: " + (dir / "lystrel.json").u8string() +
        " is a folder, not a file. They stay as they are until Lystrel "
        "closes.";
    EXPECT_EQ(ws.start().notice, std::vector<std::string>{not_saved});

    const Outcome shown = ws.show_column(1, true);  // Steam2
    ASSERT_TRUE(shown.columns);
    EXPECT_EQ(shown.columns->count(), 5u);
    EXPECT_TRUE(ws.columns().is_shown(1));
    ASSERT_TRUE(shown.notice);
    EXPECT_EQ(shown.notice->back(), not_saved);

    ws.load(LISTING, DAY);
    const Outcome marked = ws.set_mark(2, CHEATER, true, DAY);
    EXPECT_EQ(marked.notice->back(),
              "Your marks could not be saved: " + (dir / "lystrel-players.json").u8string() +
                  " is a folder, not a file.");
    // The mark is in use until Lystrel closes: the row has its colour.
    EXPECT_EQ(marked.tints->at(2), Tint::Bad);
    EXPECT_TRUE(ws.row_facts(2).marked);
}

TEST_F(Workflow, DroppedFiles) {
    const std::string list = R"({"players": [{"steamid": "[U:1:123456]", "attributes":
        ["cheater"]}]})";
    files::write(dir / "dropped.json", list);
    files::write(dir / "readme.txt", "hello");
    files::write(dir / "list.txt", R"({"players": []})");
    fs::create_directories(dir / "other");
    files::write(dir / "other" / "dropped.json", R"({"players": []})");

    auto ws = started();
    ws->load(LISTING, DAY);
    const Outcome dropped = ws->drop({dir / "dropped.json", dir / "readme.txt",
                                      dir / "other" / "dropped.json", dir / "list.txt"});
    EXPECT_EQ(dropped.notice,
              (std::vector<std::string>{
                  "Added dropped.json to your lists: 1 player.",
                  "readme.txt: line 1, column 1: invalid literal.",
                  "dropped.json was not added to your lists: another file named dropped.json is "
                  "there already.",
                  // Only "*.json" files are read as lists.
                  "Added list.txt to your lists as list.txt.json: 0 players."}));
    // The list counts once the folder is read again.
    const Outcome read = read_lists(*ws);
    ASSERT_TRUE(read.tints);
    EXPECT_EQ(read.tints->at(2), Tint::Bad);
    EXPECT_EQ(files::read(dir / "lystrel-lists" / "dropped.json"), list);
    EXPECT_EQ(files::names(dir / "lystrel-lists"),
              (std::vector<std::string>{"dropped.json", "list.txt.json"}));

    // The same list again is no news.
    EXPECT_EQ(ws->drop({dir / "dropped.json"}).notice,
              std::vector<std::string>{"dropped.json is already among your lists."});
}

// Every Load is recorded: at the next start, a player of an earlier meeting is named in the
// notice, and the row menu says when and under which names they were met.
TEST_F(Workflow, TheHistoryRemembersWhoWasMet) {
    {
        auto ws = started();
        ws->open_history();
        ws->load(LISTING, DAY);
    }
    auto ws = started();
    EXPECT_EQ(ws->open_history().notice, std::nullopt);
    // Scout Main is back after a day, under another name and user id.
    const Outcome loaded = ws->load(
        "hostname: Another Server\n#  500 \"Sniper\" [U:1:123456] 00:05 50 0 active\n"
        "#  501 \"New Player\" [U:1:4242] 00:05 50 0 active\n",
        DAY + 86400);
    EXPECT_EQ(loaded.notice, std::vector<std::string>{"Met before: #500 Sniper (2 times, last "
                                                      "2025-12-15 as \"Scout Main\")"});
    EXPECT_TRUE(loaded.notice_names_met);
    EXPECT_EQ(
        ws->row_facts(0).lines,
        (std::vector<std::string>{"Met 2 times since 2025-12-15, last on 2025-12-15 on Test Server",
                                  "Also named: Scout Main", "Account made before 2003-10"}));
    EXPECT_EQ(ws->row_facts(1).lines, std::vector<std::string>{"Account made before 2003-10"});

    // The Players window: everyone met, newest meeting first; a search by an old name.
    ws->fill_players();
    PlayersView& view = ws->players();
    EXPECT_EQ(view.size(), 6u);
    EXPECT_EQ(view.cell(0, PlayersColumn::Name), "New Player");
    EXPECT_EQ(view.cell(1, PlayersColumn::Name), "Sniper");
    EXPECT_EQ(view.cell(1, PlayersColumn::LastMet), "2025-12-16");
    EXPECT_EQ(view.cell(2, PlayersColumn::LastMet), "2025-12-15");
    view.search("SCOUT m");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view.cell(0, PlayersColumn::Name), "Sniper");
    EXPECT_EQ(view.cell(0, PlayersColumn::TimesMet), "2");
    EXPECT_EQ(view.cell(0, PlayersColumn::FirstMet), "2025-12-15");

    // An ID no one has met, marked from its row: a listing that holds it shows it bad.
    view.search("STEAM_0:1:4999");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view.cell(0, PlayersColumn::TimesMet), "not met");
    EXPECT_EQ(view.cell(0, PlayersColumn::Steam3), "[U:1:9999]");
    ws->mark_account(view.row(0).account, CHEATER, true);
    EXPECT_TRUE(ws->account_facts(make_steam64("[U:1:9999]")).marked);
    const Outcome later = ws->load("#  9 \"Whoever\" [U:1:9999] 00:01\n", DAY + 90000);
    EXPECT_EQ(later.tints, std::vector<Tint>{Tint::Bad});
}

// Every cell of the rows shown, row by row.
std::vector<std::vector<std::string>> cells(const PlayersView& view) {
    std::vector<std::vector<std::string>> all;
    for (std::size_t i = 0; i < view.size(); ++i) {
        std::vector<std::string> row;
        for (std::size_t c = 0; c < PLAYERS_COLUMNS; ++c) {
            row.push_back(view.cell(i, static_cast<PlayersColumn>(c)));
        }
        all.push_back(std::move(row));
    }
    return all;
}

// The Players window takes in the Loads since it was filled, also those recorded while the
// history was read ahead, and shows what a fresh reading of the whole history shows.
TEST_F(Workflow, ThePlayersWindowKeepsUpWithLoads) {
    auto ws = started();
    ws->open_history();
    ws->load(LISTING, DAY);
    ws->fill_players();
    ws->load("#  7 \"Renamed\" [U:1:123456] 00:01\n#  8 \"Newcomer\" [U:1:8888] 00:01\n", DAY + 60);
    ws->load("#  9 \"Newcomer\" [U:1:8888] 00:01\n", DAY + 86400);
    ws->fill_players();
    EXPECT_EQ(ws->players().cell(0, PlayersColumn::Name), "Newcomer");
    EXPECT_EQ(ws->players().cell(0, PlayersColumn::TimesMet), "2");
    ws->players().search("renamed");
    EXPECT_EQ(ws->players().size(), 1u);
    ws->players().search("");

    auto fresh = started();
    fresh->open_history();
    fresh->fill_players();
    EXPECT_EQ(cells(ws->players()), cells(fresh->players()));
    EXPECT_EQ(ws->players().total(), fresh->players().total());
}

// A listing of more players than a game's server holds is shown, and not recorded.
TEST_F(Workflow, AListingOfTooManyPlayersIsNotRecorded) {
    auto ws = started();
    ws->open_history();
    std::string listing;
    for (int i = 1; i <= 250; ++i) {
        listing += "# " + std::to_string(i) + " \"P" + std::to_string(i) +
                   "\" [U:1:" + std::to_string(1000 + i) + "] 00:01\n";
    }
    const Outcome loaded = ws->load(listing, DAY);
    EXPECT_EQ(loaded.rows->players.size(), 250u);
    EXPECT_EQ(loaded.notice, std::vector<std::string>{"This listing of 250 players was not "
                                                      "recorded in your history: a game's "
                                                      "server holds at most 100."});
    ws->fill_players();
    EXPECT_EQ(ws->players().total(), 0u);
}

TEST_F(Workflow, AHistoryThatCannotBeUsedIsToldOfAndTheRestWorks) {
    files::write(dir / "lystrel-history.sqlite3", "my notes");
    auto ws = started();
    EXPECT_EQ(ws->open_history().notice,
              std::vector<std::string>{
                  "lystrel-history.sqlite3 could not be read as a history (file is not a "
                  "database): it is kept as it is, and no history is kept until Lystrel starts "
                  "again."});
    EXPECT_TRUE(ws->load(LISTING, DAY).rows);
    EXPECT_EQ(files::read(dir / "lystrel-history.sqlite3"), "my notes");
}

// The Players window's rows sort by any column, both ways, and go out as CSV, quoted where a
// field needs it.
TEST_F(Workflow, PlayersSortAndExport) {
    auto ws = started();
    ws->open_history();
    ws->load("#  1 \"Comma, \"quoted\"\" [U:1:11] 00:01\n#  2 \"Plain\" [U:1:12] 00:01\n", DAY);
    ws->load("#  3 \"Plain\" [U:1:12] 00:01\n", DAY + 86400);
    ws->fill_players();
    PlayersView& view = ws->players();
    view.sort_by(PlayersColumn::TimesMet);
    EXPECT_EQ(view.cell(0, PlayersColumn::TimesMet), "1");
    view.sort_by(PlayersColumn::TimesMet);
    EXPECT_EQ(view.cell(0, PlayersColumn::TimesMet), "2");
    EXPECT_EQ(view.csv(),
              "Name,Steam3,Marks and lists,Times met,First met,Last met,Account made\r\n"
              "Plain,[U:1:12],,2,2025-12-15,2025-12-16,before 2003-10\r\n"
              "\"Comma, \"\"quoted\"\"\",[U:1:11],,1,2025-12-15,2025-12-15,before 2003-10\r\n");
}

// One step of one copy of the program.
struct Step {
    int copy;  // 0 or 1
    int what;  // its own step number
};

// What each copy does, in its own order: Loads, marks, a note, a mark taken back, columns.
// Copy 0 marks the listing's rows 0 and 2, copy 1 rows 1 and 3.
void run(Workspace& ws, int copy, int what, std::int64_t now) {
    const std::size_t first = static_cast<std::size_t>(copy);
    switch (what) {
        case 0:
        case 5:
            ws.load(LISTING, now);
            break;
        case 1:
            ws.set_mark(first, CHEATER, true, now);
            break;
        case 2:
            ws.set_note(first + 2, "note of copy " + std::to_string(copy), now);
            break;
        case 3:
            ws.show_column(static_cast<std::size_t>(1 + copy), true);  // Steam2, Steam3
            break;
        case 4:
            ws.add_custom({"Column of copy " + std::to_string(copy), "${name}"});
            break;
        case 6:
            ws.set_mark(first, RACIST, true, now);
            break;
        case 7:
            ws.set_mark(first, RACIST, false, now);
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
    const option::SettingsFile settings(dir / "lystrel.json");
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
        Workspace both[2] = {Workspace(dir), Workspace(dir)};
        both[0].start();
        both[1].start();
        int next[2] = {0, 0};
        std::string order;
        std::int64_t now = DAY;
        for (const int copy : copies) {
            order += std::to_string(copy) + ":" + std::to_string(next[copy]) + " ";
            run(both[copy], copy, next[copy]++, now++);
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
            Workspace ws(dir);
            ws.start();
            std::int64_t now = DAY;
            for (int round = 0; round < ROUNDS; ++round) {
                for (int what = 0; what < STEPS; ++what) {
                    run(ws, copy, what, now++);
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
