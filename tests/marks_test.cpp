// The user's marks, their file, the lists folder and what the notice after a Load says. Every
// account here is made up.
#include "marks.h"
#include "list_folder.h"
#include "load_notice.h"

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

// Dates in UTC, whatever the machine's time zone.
void use_utc() {
#ifdef _WIN32
    _putenv_s("TZ", "UTC0");
    _tzset();
#else
    setenv("TZ", "UTC", 1);
    tzset();
#endif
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
              "lystrel-players.json: line 1, column 3: Missing a name for object member");
    // Seeing players changes nothing of it: none of them is marked.
    ASSERT_TRUE(marks.seen({SCOUT}, DAY));
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel-players.json"});

    ASSERT_TRUE(marks.set_attribute(SCOUT, RACIST, true, DAY));
    EXPECT_EQ(files::read(dir / "lystrel-players.json.bak"), "{ not a list");
    EXPECT_TRUE(MarksFile(path).find(SCOUT.steamid.as_64())->has(RACIST));
}

TEST_F(Marks, ListsAndMarksTogether) {
    const fs::path folder = dir / "lystrel-lists";
    fs::create_directories(folder);
    files::write(folder / "example.json", R"({"file_info": {"title": "Example list"},
        "players": [{"steamid": "[U:1:654321]", "attributes": ["suspicious"],
                     "last_seen": {"player_name": "Medic", "time": 1700000000}},
                    {"steamid": 76561197960919049, "attributes": ["racist"]}]})");
    files::write(folder / "Bots.JSON", R"({"players": [{"steamid": "[U:1:123456]",
        "attributes": ["bot"]}]})");
    // Broken after an entry: no list, so that entry marks nobody either.
    files::write(folder / "broken.json",
                 "{\"players\": [{\"steamid\": \"[U:1:999]\", \"attributes\": [\"cheater\"]}, ");
    files::write(folder / "notes.txt", "not a list, and not a .json file");
    const Lists lists = read_lists(folder);
    EXPECT_EQ(lists.files, 2u);
    EXPECT_EQ(lists.problems,
              std::vector<std::string>{"broken.json: line 1, column 67: the file ends too soon"});
    EXPECT_EQ(lists.known.find(76561197960266727), nullptr);
    EXPECT_EQ(lists.known.accounts(), 3u);

    MarksFile marks(dir / "lystrel-players.json");
    ASSERT_TRUE(marks.set_attribute(SCOUT, CHEATER, true, DAY));
    const auto scout = known_of(SCOUT.steamid.as_64(), marks, lists.known);
    ASSERT_EQ(scout.size(), 2u);
    EXPECT_EQ(listed_text(scout[0]), "cheater, your marks");
    EXPECT_EQ(listed_text(scout[1]), "bot, Bots.JSON");
    EXPECT_EQ(standing_of(scout[1]), Standing::Bad);
    const auto medic = known_of(MEDIC.steamid.as_64(), marks, lists.known);
    ASSERT_EQ(medic.size(), 1u);
    EXPECT_EQ(standing_of(medic[0]), Standing::Suspicious);

    // The menu's lines: each list's word, and the name last seen when it is another.
    use_utc();
    EXPECT_EQ(
        known_lines(MEDIC, medic),
        (std::vector<std::string>{"Example list: suspicious", "Seen as \"Medic\" on 2023-11-14"}));
    EXPECT_EQ(known_lines(SCOUT, scout),
              (std::vector<std::string>{"Your marks: cheater", "Bots.JSON: bot"}));

    EXPECT_EQ(on_your_lists({{&SCOUT, scout}, {&MEDIC, medic}}, 2),
              "On your lists: #412 Scout Main (cheater, your marks; bot, Bots.JSON); "
              "#431 Medic! (suspicious, Example list)");

    // A listing of many known rows: each has its standing, and the notice names a few.
    const Player sniper(450, "Sniper", "[U:1:777]", "01:00");
    ASSERT_TRUE(marks.set_attribute(sniper, RACIST, true, DAY));
    std::vector<Player> many{sniper};
    for (int i = 0; i < 10; ++i) {
        many.emplace_back(500 + i, "Medic " + std::to_string(i), "[U:1:654321]", "00:41");
    }
    const Recognised recognised = recognise(many, marks, lists.known);
    std::vector<Standing> standings(many.size(), Standing::Suspicious);
    standings[0] = Standing::Bad;
    EXPECT_EQ(recognised.standings, standings);
    const std::string notice = on_your_lists(recognised.named, recognised.known);
    EXPECT_EQ(notice.substr(notice.rfind("; #506")),
              "; #506 Medic 6 (suspicious, Example list); and 3 more");
}

TEST_F(Marks, ADroppedListIsCopiedUnderItsOwnNameAndNeverOverAnother) {
    const fs::path folder = dir / "lystrel-lists";
    const std::string list = R"({"players": [{"steamid": "[U:1:1]", "attributes": []}]})";
    files::write(dir / "new.json", list);
    files::write(dir / "readme.txt", "hello");

    EXPECT_EQ(add_list(dir / "new.json", folder).message, "Added new.json to your lists: 1 player");
    EXPECT_EQ(files::read(folder / "new.json"), list);
    EXPECT_EQ(add_list(dir / "new.json", folder).message, "new.json is already among your lists");

    const Added other = add_list(dir / "readme.txt", folder);
    EXPECT_FALSE(other.ok);
    EXPECT_EQ(other.message, "readme.txt: line 1, column 1: Invalid value");

    // Another file of the same name is there: nothing is copied over it.
    fs::create_directories(dir / "other");
    const std::string second = R"({"players": []})";
    files::write(dir / "other" / "new.json", second);
    const Added clash = add_list(dir / "other" / "new.json", folder);
    EXPECT_FALSE(clash.ok);
    EXPECT_EQ(clash.message,
              "new.json was not added to your lists: another file named new.json is there "
              "already");
    EXPECT_EQ(files::read(folder / "new.json"), list);
    EXPECT_EQ(files::names(folder), std::vector<std::string>{"new.json"});
}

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

TEST_P(Notice, SaysWhatTheListingLacks) {
    const NoticeCase& c = GetParam();
    EXPECT_EQ(c.loaded > 0 ? cut_short(c.text, c.loaded) : no_player_lines(c.text, true), c.says);
}

const std::string NO_LINES =
    "The clipboard held no player lines, so the table still shows the previous listing.";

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
