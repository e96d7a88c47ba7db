// The user's marks, their file and the lists folder. Every account here is made up.
#include "list_folder.h"
#include "marks_file.h"
#include "rules_file.h"

#include <gtest/gtest.h>

#include <atomic>

#include <cstdlib>
#include <ctime>

#include "files.h"

namespace fs = std::filesystem;

namespace {

const Player SCOUT(412, "Scout Main", "[U:1:123456]", "05:32");
const Player MEDIC(431, "Medic!", "[U:1:654321]", "00:41");
constexpr std::int64_t DAY = 1765800000;  // 2025-12-15, about noon UTC

using Marks = files::Folder;

// A problem of a list file, as its reading tells it: the file's name first.
Message in_file(const char* file, Code code, std::vector<Arg> args = {}) {
    return Message(Code::ListFileProblem, {file, Message(code, std::move(args))});
}

// Whether the problem is of the file, of the code, in a summary or alone.
bool is_of(const Message& problem, const char* file, Code code) {
    const Message& first =
        problem.code == Code::ListProblemsMore ? problem.args.at(0).said() : problem;
    return first.code == Code::ListFileProblem && first.args.at(0) == Arg(file) &&
           first.args.at(1).said().code == code;
}

TEST_F(Marks, AreSavedAtOnceInTheFormatWithTheNameAndTheTime) {
    const fs::path path = dir / "lystrel-players.json";
    {
        MarksFile marks(path);
        ASSERT_TRUE(marks.set_attribute(SCOUT, CHEATER, true, DAY));
        ASSERT_TRUE(marks.set_attribute(SCOUT, SUSPICIOUS, true, DAY + 1));
        ASSERT_TRUE(marks.set_note(MEDIC, "heals the enemy team", DAY + 2));
    }
    // Compact, as large lists are shared: a line an entry.
    EXPECT_EQ(files::read(path),
              files::on_disk("{\"$schema\":\"" + std::string(PLAYER_LIST_SCHEMA) +
                             "\",\"players\":[\n"
                             R"({"steamid":"[U:1:123456]","attributes":["cheater","suspicious"],)"
                             R"("last_seen":{"player_name":"Scout Main","time":1765800001}},)"
                             "\n"
                             R"({"steamid":"[U:1:654321]","attributes":[],)"
                             R"("last_seen":{"player_name":"Medic!","time":1765800002},)"
                             R"("proof":["heals the enemy team"]})"
                             "\n]}\n"));

    MarksFile again(path);
    ASSERT_NE(again.find(SCOUT.steamid.as_64()), nullptr);
    EXPECT_TRUE(again.find(SCOUT.steamid.as_64())->has(CHEATER));
    EXPECT_EQ(again.listed(MEDIC.steamid.as_64())->note, "heals the enemy team");

    // A Load sees Scout under a new name; a mark left with nothing to say is gone.
    const Player renamed(7, "Sniper", "[U:1:123456]", "00:01");
    ASSERT_TRUE(again.seen({renamed, MEDIC}, DAY + 86400));
    EXPECT_EQ(again.find(SCOUT.steamid.as_64())->seen_name, "Sniper");
    ASSERT_TRUE(again.set_note(MEDIC, "", DAY + 86400));
    EXPECT_EQ(again.find(MEDIC.steamid.as_64()), nullptr);
    ASSERT_TRUE(again.unmark(SCOUT.steamid.as_64()));
    EXPECT_EQ(MarksFile(path).count(), 0u);
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel-players.json"});
}

TEST_F(Marks, AFileThatCannotBeReadIsKeptAndBackedUpBeforeTheFirstSave) {
    const fs::path path = dir / "lystrel-players.json";
    files::write(path, "{ not a list");
    MarksFile marks(path);
    EXPECT_EQ(marks.problem(),
              in_file("lystrel-players.json", Code::ListJsonAt,
                      {"1", "4",
                       Message(Code::JsonSyntax, {"invalid literal; expected string literal"})}));
    // Seeing players changes nothing of it: none of them is marked.
    ASSERT_TRUE(marks.seen({SCOUT}, DAY));
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel-players.json"});

    const Outcome marked = marks.set_attribute(SCOUT, RACIST, true, DAY);
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked.note,
              Message(Code::BackedUp, {"lystrel-players.json", "lystrel-players.json.bak"}));
    EXPECT_EQ(files::read(dir / "lystrel-players.json.bak"), "{ not a list");
    EXPECT_TRUE(MarksFile(path).find(SCOUT.steamid.as_64())->has(RACIST));
}

// Every "*.json" file of the folder is a list, read in the order of their names; a broken one
// says why. Read again, only what changed comes, and what is gone; a file past the cap of all
// lists is told of.
TEST_F(Marks, TheListsFolder) {
    const fs::path folder = dir / "lystrel-lists";
    fs::create_directories(folder);
    files::write(folder / "example.json", R"({"file_info": {"title": "Example list"},
        "players": [{"steamid": "[U:1:654321]", "attributes": ["suspicious"]},
                    {"steamid": 76561197960919049, "attributes": ["racist"]}]})");
    files::write(folder / "Bots.JSON", R"({"players": [{"steamid": "[U:1:123456]",
        "attributes": ["bot"]}]})");
    files::write(folder / "broken.json",
                 "{\"players\": [{\"steamid\": \"[U:1:999]\", \"attributes\": [\"cheater\"]}, ");
    files::write(folder / "notes.txt", "not a list, and not a .json file");

    std::vector<FolderFile> got;
    auto deliver = [&](FolderFile&& f) { got.push_back(std::move(f)); };
    const FolderLook look = read_changed(folder, {}, deliver);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].name, "Bots.JSON");
    EXPECT_EQ(got[1].name, "broken.json");
    EXPECT_FALSE(got[1].list);
    EXPECT_EQ(got[1].problem, in_file("broken.json", Code::ListJsonAt,
                                      {"1", "67", Message(Code::JsonEndsTooSoon)}));
    EXPECT_EQ(got[2].list->source().title, "Example list");
    EXPECT_EQ(got[2].list->accounts(), 2u);
    EXPECT_EQ(look.size(), 3u);

    // Nothing changed: nothing comes. One list changed, one gone: those two come.
    got.clear();
    EXPECT_EQ(read_changed(folder, look, deliver), look);
    EXPECT_TRUE(got.empty());
    files::write(folder / "Bots.JSON", R"({"players": []})");
    fs::remove(folder / "broken.json");
    read_changed(folder, look, deliver);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "Bots.JSON");
    EXPECT_EQ(got[0].list->accounts(), 0u);
    EXPECT_EQ(got[1].name, "broken.json");
    EXPECT_EQ(got[1].look, "");

    // Past the cap of all lists, counted in name order: the first fits, the second does not.
    got.clear();
    read_changed(folder, {}, deliver, nullptr, fs::file_size(folder / "Bots.JSON") + 10);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].list);
    EXPECT_FALSE(got[1].list);
    EXPECT_EQ(got[1].problem, Message(Code::ListsOverCapBytes,
                                      {"example.json", fs::file_size(folder / "Bots.JSON") + 10}));
}

// Rules files are read after the lists, so that no rules hold a list up, and compiled within
// one budget for all of them: many heavy files cost no more than a few, and the rules past it
// are left out, with the reason.
TEST_F(Marks, RulesFilesComeAfterTheListsWithinOneBudget) {
    const fs::path folder = dir / "lystrel-lists";
    fs::create_directories(folder);
    std::string heavy = R"({"rules": [)";
    for (int i = 0; i < 40; ++i) {
        heavy += std::string(i ? "," : "") + R"({"description": "r)" + std::to_string(i) +
                 R"(", "actions": {"mark": ["cheater"]}, "triggers": {"username_text_match":
                 {"mode": "regex", "patterns": ["q)" +
                 std::to_string(i) + R"(.{1,50}"]}}})";
    }
    heavy += "]}";
    for (const char* name : {"a-rules.json", "b-rules.json", "c-rules.json", "d-rules.json"}) {
        files::write(folder / name, heavy);
    }
    files::write(folder / "z-list.json",
                 R"({"players": [{"steamid": "[U:1:5]", "attributes": ["cheater"]}]})");
    // What one file's rules cost, alone.
    std::size_t one = 0;
    RuleLimits alone;
    alone.spent_in_all = &one;
    ASSERT_TRUE(read_rules_file(heavy, "a-rules.json", nullptr, alone).rules);
    ASSERT_GT(one, 0u);

    RuleLimits limits;
    limits.all_work = 2 * one + one / 2;
    std::vector<FolderFile> got;
    read_changed(
        folder, {}, [&](FolderFile&& f) { got.push_back(std::move(f)); }, nullptr, MAX_LISTS_SIZE,
        limits);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].name, "z-list.json");
    EXPECT_TRUE(got[0].list);
    EXPECT_EQ(got[1].rules->rules().file().rules.size(), 40u);
    EXPECT_EQ(got[2].rules->rules().file().rules.size(), 40u);
    EXPECT_LT(got[3].rules->rules().file().rules.size(), 40u);
    EXPECT_TRUE(is_of(got[3].problem, "c-rules.json", Code::RulesLeftOutOverAll)) << got[3].problem;
    ASSERT_TRUE(got[4].rules);
    EXPECT_EQ(got[4].rules->rules().file().rules.size(), 0u);

    // A rules file that shows no "rules" in its first 64 KiB is one still, and compiled within
    // the same budget.
    for (const char* name : {"a-rules.json", "b-rules.json", "c-rules.json", "d-rules.json"}) {
        files::write(folder / name,
                     R"({"pad": ")" + std::string(70 * 1024, 'x') + R"(", )" + heavy.substr(1));
    }
    got.clear();
    read_changed(
        folder, {}, [&](FolderFile&& f) { got.push_back(std::move(f)); }, nullptr, MAX_LISTS_SIZE,
        limits);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].name, "z-list.json");
    ASSERT_TRUE(got[4].rules);
    EXPECT_EQ(got[4].rules->rules().file().rules.size(), 0u);
    for (const char* name : {"a-rules.json", "b-rules.json", "c-rules.json", "d-rules.json"}) {
        files::write(folder / name, heavy);
    }

    // RE2's memory too: the sets of one file, and no room left for the next.
    std::int64_t sets = 0;
    RuleLimits counted;
    counted.memory_in_all = &sets;
    ASSERT_TRUE(read_rules_file(heavy, "a-rules.json", nullptr, counted).rules);
    ASSERT_GT(sets, 0);
    RuleLimits memory;
    memory.all_memory = sets;
    got.clear();
    read_changed(
        folder, {}, [&](FolderFile&& f) { got.push_back(std::move(f)); }, nullptr, MAX_LISTS_SIZE,
        memory);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1].rules->rules().file().rules.size(), 40u);
    EXPECT_EQ(got[2].rules->rules().file().rules.size(), 0u);
    EXPECT_TRUE(is_of(got[2].problem, "b-rules.json", Code::RulesLeftOutOverAll)) << got[2].problem;
}

// A reading stops once cancelled: between files, and inside one.
TEST_F(Marks, AReadingOfTheListsStopsWhenCancelled) {
    const fs::path folder = dir / "lystrel-lists";
    fs::create_directories(folder);
    std::string big = R"({"players": [)";
    for (int i = 0; i < 20000; ++i) {
        big += std::string(i ? "," : "") + R"({"steamid": "[U:1:)" + std::to_string(1000 + i) +
               R"(]", "attributes": ["cheater"]})";
    }
    files::write(folder / "a.json", R"({"players": []})");
    files::write(folder / "b.json", big + "]}");
    files::write(folder / "c.json", R"({"players": []})");
    std::atomic<bool> cancelled{false};
    std::vector<std::string> got;
    read_changed(
        folder, {},
        [&](FolderFile&& f) {
            got.push_back(f.name);
            cancelled = true;
        },
        &cancelled);
    EXPECT_EQ(got, std::vector<std::string>{"a.json"});

    // Inside a file: the list half read counts for nothing.
    cancelled = true;
    EXPECT_FALSE(read_player_list(big + "]}", "b.json", false, &cancelled).list);
    cancelled = false;
    EXPECT_EQ(read_player_list(big + "]}", "b.json", false, &cancelled).list->entries.size(),
              20000u);
}

// What the user's file holds stays, whatever of it Lystrel cannot read: entries of no account
// it knows, entries that are no objects, attributes past the bound or not texts.
TEST_F(Marks, WhatCannotBeReadIsKeptAsWritten) {
    const fs::path path = dir / "lystrel-players.json";
    std::string many;
    for (int i = 0; i < 40; ++i) {
        many += "\"a" + std::to_string(i) + "\",";
    }
    const std::string unknown =
        R"({"steamid":"[Q:1:5]","attributes":["cheater"],"proof":["keep me"]})";
    const std::string bounded = R"({"steamid":"[U:1:1]","attributes":[)" + many + "7]}";
    files::write(path, R"({"players":[)" + unknown + ",42," + R"(["x"],{"attributes":[]},)" +
                           bounded + "]}");
    MarksFile marks(path);
    EXPECT_EQ(marks.count(), 1u);
    EXPECT_EQ(marks.find(76561197960265729)->attributes.size(), MAX_ATTRIBUTES);
    ASSERT_TRUE(marks.set_attribute(SCOUT, CHEATER, true, DAY));
    ASSERT_TRUE(marks.set_attribute(Player(1, "One", "[U:1:1]", ""), "a0", false, DAY));

    const std::string written = files::read(path);
    for (const std::string& kept : {unknown, std::string("\n42,"), std::string(R"(["x"])"),
                                    std::string(R"({"attributes":[]})")}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept << " in " << written;
    }
    // The attribute taken off is gone; the 8 past the bound, and the number, stay after the rest.
    EXPECT_EQ(written.find("\"a0\""), std::string::npos) << written;
    EXPECT_NE(written.find(R"("a31","a32","a33","a34","a35","a36","a37","a38","a39",7])"),
              std::string::npos)
        << written;
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel-players.json"});
    EXPECT_EQ(MarksFile(path).count(), 2u);
}

// Where the file holds what cannot be written back as it was (a key twice in one object, whose
// first value the reader drops), it is backed up before the first save, and the save says so.
TEST_F(Marks, WhatCannotBeWrittenBackIsBackedUpFirst) {
    const fs::path path = dir / "lystrel-players.json";
    const std::string text =
        R"({"players":[{"steamid":"[U:1:2]","attributes":[],"note":"a","note":"b"}]})";
    files::write(path, text);
    MarksFile marks(path);
    const Outcome saved = marks.set_attribute(SCOUT, RACIST, true, DAY);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.note, Message(Code::ListKeptAside,
                                  {"lystrel-players.json", Message(Code::ListLossyRepeatedKey),
                                   "lystrel-players.json.bak"}));
    EXPECT_EQ(files::read(dir / "lystrel-players.json.bak"), text);
    // Once is enough.
    EXPECT_EQ(marks.set_attribute(SCOUT, RACIST, false, DAY).note, Message());
}

// A marks file as large as may be read is saved no larger: it reads back, whole. One that a
// change would make too large is left as it was, and the save says why.
TEST_F(Marks, AFileAtTheCapReadsBackAfterASave) {
    const fs::path path = dir / "lystrel-players.json";
    std::string text = "{\"$schema\":\"" + std::string(PLAYER_LIST_SCHEMA) + "\",\"players\":[";
    std::size_t entries = 0;
    const std::string tail = "]}";
    while (entries < 1000) {
        text += (entries ? "," : "") + std::string(R"({"steamid":"[U:1:)") +
                std::to_string(1000000 + entries) + R"(]","attributes":["cheater"]})";
        ++entries;
    }
    // The last entry's proof fills the file to the cap: one line, with no line end after it.
    const std::string last = R"(,{"steamid":"[U:1:5]","attributes":["cheater"],"proof":[")";
    text += last + std::string(MAX_LIST_SIZE - text.size() - last.size() - 3 - tail.size(), 'x') +
            "\"]}" + tail;
    ASSERT_EQ(text.size(), MAX_LIST_SIZE);
    files::write(path, text);

    MarksFile marks(path);
    ASSERT_EQ(marks.problem(), Message());
    ASSERT_EQ(marks.count(), entries + 1);
    // Taking a mark off makes it smaller: it is saved, on one line, and reads back.
    ASSERT_TRUE(marks.unmark(make_steam64("[U:1:1000000]")));
    EXPECT_LE(fs::file_size(path), MAX_LIST_SIZE);
    EXPECT_EQ(MarksFile(path).count(), entries);

    // A new mark would take it past the cap: nothing is written.
    const std::string before = files::read(path);
    const Outcome saved = marks.set_attribute(SCOUT, CHEATER, true, DAY);
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.why, Message(Code::MarksTooLarge, {64}));
    EXPECT_EQ(files::read(path), before);
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel-players.json"});
}

// A Load writes when a marked player's name changed, or when the sighting on file is more than
// an hour old; otherwise the sighting waits for the next save.
TEST_F(Marks, ALoadWritesOnlyWhatIsNews) {
    const fs::path path = dir / "lystrel-players.json";
    MarksFile marks(path);
    ASSERT_TRUE(marks.set_attribute(SCOUT, CHEATER, true, DAY));
    const safe_file::Stamp first = safe_file::stamp(path);

    ASSERT_TRUE(marks.seen({SCOUT, MEDIC}, DAY + 600));
    EXPECT_EQ(safe_file::stamp(path), first) << "the same name within the hour";
    EXPECT_EQ(MarksFile(path).find(SCOUT.steamid.as_64())->seen_time, DAY);

    // The next save takes the sighting along.
    ASSERT_TRUE(marks.set_attribute(MEDIC, SUSPICIOUS, true, DAY + 700));
    EXPECT_EQ(MarksFile(path).find(SCOUT.steamid.as_64())->seen_time, DAY + 600);
    const safe_file::Stamp second = safe_file::stamp(path);

    const Player renamed(412, "Sniper", "[U:1:123456]", "05:32");
    ASSERT_TRUE(marks.seen({renamed}, DAY + 800));
    EXPECT_NE(safe_file::stamp(path), second) << "a new name";
    EXPECT_EQ(MarksFile(path).find(SCOUT.steamid.as_64())->seen_name, "Sniper");
    const safe_file::Stamp third = safe_file::stamp(path);

    ASSERT_TRUE(marks.seen({renamed}, DAY + 800 + 3601));
    EXPECT_NE(safe_file::stamp(path), third) << "more than an hour later";
    EXPECT_EQ(MarksFile(path).find(SCOUT.steamid.as_64())->seen_time, DAY + 800 + 3601);
}

}  // namespace
