// The user's marks, their file and the lists folder. Every account here is made up.
#include "marks.h"
#include "list_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "files.h"

namespace fs = std::filesystem;

namespace {

const Player SCOUT(412, "Scout Main", "[U:1:123456]", "05:32");
const Player MEDIC(431, "Medic!", "[U:1:654321]", "00:41");
constexpr std::int64_t DAY = 1765800000;  // 2025-12-15, about noon UTC

std::string on_disk(std::string text) {
    return safe_file::platform_line_ends(std::move(text));
}

using Marks = files::Folder;

TEST_F(Marks, AreSavedAtOnceInTheFormatWithTheNameAndTheTime) {
    const fs::path path = dir / "lystrel-players.json";
    {
        MarksFile marks(path);
        ASSERT_TRUE(marks.set_attribute(SCOUT, CHEATER, true, DAY));
        ASSERT_TRUE(marks.set_attribute(SCOUT, SUSPICIOUS, true, DAY + 1));
        ASSERT_TRUE(marks.set_note(MEDIC, "heals the enemy team", DAY + 2));
    }
    EXPECT_EQ(files::read(path), on_disk(R"({
  "$schema": ")" + std::string(PLAYER_LIST_SCHEMA) +
                                         R"(",
  "players": [
    {
      "steamid": "[U:1:123456]",
      "attributes": [
        "cheater",
        "suspicious"
      ],
      "last_seen": {
        "player_name": "Scout Main",
        "time": 1765800001
      }
    },
    {
      "steamid": "[U:1:654321]",
      "attributes": [],
      "last_seen": {
        "player_name": "Medic!",
        "time": 1765800002
      },
      "proof": [
        "heals the enemy team"
      ]
    }
  ]
}
)"));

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
              "lystrel-players.json: line 1, column 4: invalid literal; expected string literal");
    // Seeing players changes nothing of it: none of them is marked.
    ASSERT_TRUE(marks.seen({SCOUT}, DAY));
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel-players.json"});

    const safe_file::Saved marked = marks.set_attribute(SCOUT, RACIST, true, DAY);
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked.note,
              "lystrel-players.json could not be read: it is kept as lystrel-players.json.bak");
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

    std::vector<ListFile> got;
    auto deliver = [&](ListFile&& f) { got.push_back(std::move(f)); };
    const FolderLook look = read_changed(folder, {}, deliver);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].name, "Bots.JSON");
    EXPECT_EQ(got[1].name, "broken.json");
    EXPECT_FALSE(got[1].list);
    EXPECT_EQ(got[1].problem, "broken.json: line 1, column 67: the file ends too soon");
    EXPECT_EQ(got[2].list->title, "Example list");
    EXPECT_EQ(got[2].list->entries.size(), 2u);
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
    EXPECT_TRUE(got[0].list->entries.empty());
    EXPECT_EQ(got[1].name, "broken.json");
    EXPECT_EQ(got[1].look, "");

    // Past the cap of all lists, counted in name order: the first fits, the second does not.
    got.clear();
    read_changed(folder, {}, deliver, nullptr, fs::file_size(folder / "Bots.JSON") + 10);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].list);
    EXPECT_FALSE(got[1].list);
    EXPECT_EQ(got[1].problem, "example.json was not read: your lists hold more than " +
                                  std::to_string(fs::file_size(folder / "Bots.JSON") + 10) +
                                  " bytes in all");
}

}  // namespace
