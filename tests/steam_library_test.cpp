// Finding Steam's libraries, the game among them and its console log, in made-up homes.
#include "steam_library.h"
#include "game_folder.h"
#include "game_language.h"

#include <gtest/gtest.h>

#include "files.h"

#ifndef _WIN32
#include <sys/time.h>
#endif

namespace fs = std::filesystem;

namespace {

// Checks the search for the game one layer at a time: the parsed library list, the game's folder
// and log under a made-up home, and then the language in the app manifest. Each test builds its
// folders on disk first, because the search reads real files there. The helper holding parses a
// text into the caller's vector and returns a pointer into that same vector, so the vector must
// outlive the pointer and stay unchanged while it is used. MadeUpHome lays out a Steam folder and
// a second library, but leaves the library file for each test to write.
const steam_library::Library* holding(const std::string& text,
                                      std::vector<steam_library::Library>& out) {
    const auto root = vdf::parse(text);
    EXPECT_TRUE(root);
    // EXPECT_TRUE does not stop the function, so a failed parse must not be dereferenced here; the
    // search then runs on an empty list.
    out = root ? steam_library::libraries(*root) : std::vector<steam_library::Library>{};
    return steam_library::holding(out, "440");
}

// The file is left empty: the search for the older form goes by the manifest's name, not by what
// it holds.
void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    files::write(p, "");
}

TEST(SteamLibrary, TheNewerFormNamesEachLibrarysApps) {
    std::vector<steam_library::Library> libraries;
    const auto* found = holding(R"("libraryfolders"
{
    "0" { "path" "/home/u/.local/share/Steam" "apps" { "228980" "1" } }
    "1" { "path" "/mnt/games" "label" "" "apps" { "440" "2" "730" "3" } }
    "2" { "label" "no path" }
})",
                                libraries);
    // Three blocks give two libraries, since block "2" has a label but no path.
    ASSERT_EQ(libraries.size(), 2u);
    EXPECT_EQ(libraries[0].path, fs::u8path("/home/u/.local/share/Steam"));
    EXPECT_TRUE(libraries[0].lists_apps);
    EXPECT_EQ(libraries[1].apps, (std::vector<std::string>{"440", "730"}));
    // Comparing addresses shows that the result is the element in the vector and not a copy.
    EXPECT_EQ(found, &libraries[1]);
}

using SteamFolders = files::Folder;

// The older form names folders alone: the game is where its manifest is.
TEST_F(SteamFolders, TheOlderFormIsSearchedByManifest) {
    const fs::path a = dir / "a";
    const fs::path b = dir / "b";
    touch(b / "steamapps" / "appmanifest_440.acf");
    // Library a comes first in the list and holds a manifest for 4400, so a match on the start of
    // the name would wrongly stop there.
    touch(a / "steamapps" / "appmanifest_4400.acf");
    std::vector<steam_library::Library> libraries;
    const auto* found = holding(
        "\"LibraryFolders\" { \"TimeNextStatsReport\" \"1700000000\" "
        "\"ContentStatsID\" \"-1\" \"1\" \"" +
            files::vdf_escaped(a) + "\" \"2\" \"" + files::vdf_escaped(b) + "\" }",
        libraries);
    // The two statistics keys sit beside the numbered ones and also have plain text values, yet
    // they are not taken for libraries.
    ASSERT_EQ(libraries.size(), 2u);
    EXPECT_FALSE(libraries[0].lists_apps);
    EXPECT_EQ(libraries[0].path, a);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, b);
    // Nothing was made in the libraries.
    EXPECT_EQ(files::names(a), std::vector<std::string>{"steamapps"});
    EXPECT_FALSE(steam_library::holding(libraries, "../440"));
}

// A home with Steam where Flatpak puts it, and the game in a second library.
class MadeUpHome : public files::Folder {
  protected:
    // The base SetUp runs first because the paths below are built on dir. The tf folder is made
    // but console.log is not, so a test starts with a game that has no log.
    void SetUp() override {
        files::Folder::SetUp();
        steam = dir / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam";
        library = dir / "games";
        log = library / "steamapps" / "common" / "Team Fortress 2" / "tf" / "console.log";
        fs::create_directories(steam / "steamapps");
        fs::create_directories(log.parent_path());
    }
    void write_libraries(const std::string& text) {
        files::write(steam / "steamapps" / "libraryfolders.vdf", text);
    }
    // Paths are escaped because a backslash inside quotes starts an escape. Steam's own library
    // has an empty apps block, so 440 is listed in the second library alone.
    std::string both_libraries() const {
        return "\"libraryfolders\" { \"0\" { \"path\" \"" + files::vdf_escaped(steam) +
               "\" \"apps\" { } } \"1\" { \"path\" \"" + files::vdf_escaped(library) +
               "\" \"apps\" { \"440\" \"1\" } } }";
    }
    fs::path steam;
    fs::path library;
    fs::path log;
};

#ifndef _WIN32

TEST_F(MadeUpHome, FindsTheGameAndItsLog) {
    write_libraries(both_libraries());
    game_folder::Found found = game_folder::find_tf2(game_folder::steam_places(dir));
    EXPECT_TRUE(found.steam_found);
    EXPECT_EQ(found.steam, steam);
    EXPECT_TRUE(found.game_found);
    // The game folder reported is tf itself, not the "Team Fortress 2" folder above it.
    EXPECT_EQ(found.game, log.parent_path());
    EXPECT_EQ(found.log, log);
    // The log's path is filled in even while the file is missing; log_exists tells the two apart.
    EXPECT_FALSE(found.log_exists);
    EXPECT_EQ(found.problem, Message());

    files::write(log, "x\n");
    // utimes takes the access time and then the modification time. A fixed time makes the age
    // below exact.
    const timeval written[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimes(log.c_str(), written), 0);
    found = game_folder::find_tf2(game_folder::steam_places(dir));
    EXPECT_TRUE(found.log_exists);
    EXPECT_EQ(found.log_written, 1700000000);
    // The limit is inclusive: an age of 86400 seconds is within 86400, and 86401 is not.
    EXPECT_TRUE(found.log_written_within(1700000000 + 86400, 86400));
    EXPECT_FALSE(found.log_written_within(1700000000 + 86401, 86400));
}

#endif

TEST_F(MadeUpHome, AnUnreadableLibraryFileIsSaidAndSteamsOwnFolderSearched) {
    write_libraries("\"libraryfolders\"\n{\n  \"0\" { \"path\" }\n");
    game_folder::Found found = game_folder::find_tf2({steam});
    EXPECT_TRUE(found.steam_found);
    EXPECT_FALSE(found.game_found);
    EXPECT_EQ(found.log, fs::path());
    EXPECT_EQ(found.problem,
              Message(Code::GameFileFault,
                      {(steam / "steamapps" / "libraryfolders.vdf").u8string(),
                       Message(Code::TextAt, {3, 16, Message(Code::VdfCloseForValue, {"path"})})}));

    // The game in Steam's own folder is found all the same.
    fs::create_directories(steam / "steamapps" / "common" / "Team Fortress 2" / "tf");
    // The library file is still broken, so the problem is reported along with the game.
    found = game_folder::find_tf2({steam});
    EXPECT_TRUE(found.game_found);
    EXPECT_EQ(found.game, steam / "steamapps" / "common" / "Team Fortress 2" / "tf");
    EXPECT_NE(found.problem, Message());
}

TEST_F(MadeUpHome, TheFirstSteamWithTheGameIsTaken) {
    const fs::path other = dir / "other-steam";
    fs::create_directories(other / "steamapps");
    write_libraries(both_libraries());
    // The first place does not exist and the second is a Steam without the game, so the search
    // must go on to the third.
    const game_folder::Found found = game_folder::find_tf2({dir / "none", other, steam});
    EXPECT_EQ(found.steam, steam);
    EXPECT_TRUE(found.game_found);

    // The library file still lists 440 in the removed folder, so the listing alone must not count
    // as finding the game. With no game anywhere, the first Steam that exists is reported.
    fs::remove_all(library);
    const game_folder::Found without = game_folder::find_tf2({dir / "none", other, steam});
    EXPECT_TRUE(without.steam_found);
    EXPECT_EQ(without.steam, other);
    EXPECT_FALSE(without.game_found);
    EXPECT_FALSE(game_folder::find_tf2({dir / "none"}).steam_found);
}

}  // namespace

// The game's language as Steam's app manifest says, for the folders a language names: only a
// language's name is taken, and English stands for anything else.
TEST_F(SteamFolders, TheGamesLanguageIsTheManifestsOrEnglish) {
    // The manifest lies three levels above tf: up through "Team Fortress 2" and common to
    // steamapps.
    const fs::path tf = dir / "steamapps/common/Team Fortress 2/tf";
    fs::create_directories(tf);
    EXPECT_EQ(game_language::of_game(tf), "english");  // no manifest
    for (const auto& [value, language] : std::vector<std::pair<std::string, std::string>>{
             {"german", "german"},
             {"schinese", "schinese"},
             {"brazilian", "brazilian"},
             {"../../../etc", "english"},
             {"German", "english"},
             {"", "english"},
         }) {
        // Each turn overwrites the manifest. "German" gives English, so names match by exact case.
        files::write(dir / "steamapps/appmanifest_440.acf",
                     "\"AppState\" { \"UserConfig\" { \"language\" \"" + value + "\" } }");
        EXPECT_EQ(game_language::of_game(tf), language) << value;
    }
}
