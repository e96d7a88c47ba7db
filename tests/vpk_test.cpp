// The game's packs, made up here: their files are read from the list, the directory file and the
// archives beside it, a broken or hostile pack yields nothing, and a game whose localisation is
// packed is read in its own forms.
#include "vpk.h"

#include <gtest/gtest.h>

#include <functional>

#include "console_lines.h"
#include "files.h"
#include "game_language.h"
#include "utf8.h"

namespace fs = std::filesystem;

namespace {

std::string le32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
            static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24 & 0xFF)};
}

std::string le16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string nul_ended(const std::string& s) {
    return s + std::string(1, '\0');
}

// A file as a pack lists it.
struct Packed {
    std::string extension;
    std::string folder;
    std::string name;
    std::string preload;
    std::uint16_t archive = vpk::IN_DIRECTORY;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint16_t end_mark = 0xffff;
};

// The list of these files: those of one extension in a row share it, and so do those of one
// folder within it, as in the game's packs.
std::string tree_of(const std::vector<Packed>& files) {
    std::string tree;
    for (std::size_t i = 0; i < files.size();) {
        const std::string& extension = files[i].extension;
        tree += nul_ended(extension);
        while (i < files.size() && files[i].extension == extension) {
            const std::string& folder = files[i].folder;
            tree += nul_ended(folder);
            for (; i < files.size() && files[i].extension == extension && files[i].folder == folder;
                 ++i) {
                const Packed& f = files[i];
                tree += nul_ended(f.name) + le32(0x1234abcd) +
                        le16(static_cast<std::uint16_t>(f.preload.size())) + le16(f.archive) +
                        le32(f.offset) + le32(f.length) + le16(f.end_mark) + f.preload;
            }
            tree += '\0';
        }
        tree += '\0';
    }
    return tree + '\0';
}

// A directory file: its header, the list, and the bytes of files kept after it.
std::string directory(std::uint32_t version, const std::string& tree,
                      const std::string& data = "") {
    std::string out =
        le32(vpk::SIGNATURE) + le32(version) + le32(static_cast<std::uint32_t>(tree.size()));
    if (version == 2) {
        out += le32(static_cast<std::uint32_t>(data.size())) + le32(0) + le32(0) + le32(0);
    }
    return out + tree + data;
}

std::string utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : utf8::to_utf16(text)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A made-up localisation, as the game's are: UTF-16 with its mark.
std::string localisation(const std::string& dead) {
    return utf16("\"lang\"\n{\n\"Language\" \"german\"\n\"Tokens\"\n{\n\"TF_Chat_AllDead\"\t\"" +
                 dead + "%s1 :  %s2\"\n\"TF_Chat_Team\"\t\"(TEAM) %s1 :  %s2\"\n}\n}\n");
}

const std::string GERMAN = localisation("*TOT* ");
constexpr std::uint32_t PRELOADED = 24;  // of GERMAN's bytes, kept in the list
const std::string JUNK = "junk before";  // the archive's bytes before GERMAN's rest

// The German localisation, its first bytes in the list and the rest in archive 0.
Packed german_file() {
    Packed f{"txt", "resource", "tf_german", GERMAN.substr(0, PRELOADED)};
    f.archive = 0;
    f.offset = static_cast<std::uint32_t>(JUNK.size());
    f.length = static_cast<std::uint32_t>(GERMAN.size() - PRELOADED);
    return f;
}

std::string archive_0() {
    return JUNK + GERMAN.substr(PRELOADED) + "junk after";
}

// The form the forms give for dead chat to all.
std::string dead_form(const ChatForms& forms) {
    for (const ChatForms::Said& said : forms.said) {
        if (said.dead && !said.team && !said.spectator) {
            return said.before;
        }
    }
    return "";
}

using VpkPack = files::Folder;

// Each file's bytes, wherever the pack keeps them: in the list alone, after it in the directory
// file, in an archive, or split between the list and an archive; found by its path whatever
// the case and the slashes. Both versions of the directory.
TEST_F(VpkPack, FilesAreReadWhereverThePackKeepsThem) {
    const std::string inline_data = "xyzDATA";
    const std::vector<Packed> packed = {
        german_file(),
        {"txt", "resource", "inline", "", vpk::IN_DIRECTORY, 3, 4},
        {"txt", "scripts/items", "second", "", 2, 1, 5},
        {" ", " ", "readme", "hello", vpk::IN_DIRECTORY, 0, 0},
        {"res", "resource/ui", "hud.menu", "{", 2, 8, 1},
    };
    files::write(dir / "pack_000.vpk", archive_0());
    files::write(dir / "pack_002.vpk", "_scriptx}");
    for (const std::uint32_t version : {1u, 2u}) {
        SCOPED_TRACE(version);
        files::write(dir / "pack_dir.vpk", directory(version, tree_of(packed), inline_data));
        const auto read = [&](std::string_view path, std::size_t cap = 1 << 20) {
            return vpk::read(dir / "pack_dir.vpk", path, cap);
        };
        for (const auto& [path, bytes] : std::vector<std::pair<std::string, std::string>>{
                 {"resource/tf_german.txt", GERMAN},
                 {"Resource\\TF_German.TXT", GERMAN},
                 {"resource/inline.txt", "DATA"},
                 {"scripts/items/second.txt", "scrip"},
                 {"readme", "hello"},
                 {"resource/ui/hud.menu.res", "{}"},
             }) {
            EXPECT_EQ(read(path), bytes) << path;
        }
        for (const std::string path :
             {"tf_german.txt", "resource/tf_german", "resource/tf_german.txt.bak", "readme.txt",
              "resource/ui/hud.res", "", "/"}) {
            EXPECT_EQ(read(path), std::nullopt) << path;
        }
        // Within the cap, every byte counted: the preload too.
        EXPECT_EQ(read("resource/tf_german.txt", GERMAN.size()), GERMAN);
        EXPECT_EQ(read("resource/tf_german.txt", GERMAN.size() - 1), std::nullopt);
        EXPECT_EQ(read("readme", 4), std::nullopt);
    }
}

// A directory file or archive broken, cut short or made to mislead yields nothing, whatever its
// sizes and counts claim, and nothing is read from a file a pack does not name.
TEST_F(VpkPack, ABrokenOrHostilePackYieldsNothing) {
    struct Pack {
        Pack(std::string directory) : directory(std::move(directory)) {}
        std::string directory;
        std::string archive = archive_0();
        std::string name = "pack_dir.vpk";
        vpk::Limits limits;
    };
    const auto with = [](std::function<void(Packed&)> change, std::uint32_t version = 2) {
        Packed f = german_file();
        change(f);
        return Pack{directory(version, tree_of({f}))};
    };
    const std::string good = directory(2, tree_of({german_file()}));
    const std::string tree = tree_of({german_file()});
    // The list ends `at` bytes in, though the rest of it follows: none of that is the list.
    const auto cut = [&](std::size_t at) {
        return Pack{directory(2, tree.substr(0, at), tree.substr(at))};
    };
    const auto with_tree_size = [&](std::uint32_t size) {
        std::string d = good;
        d.replace(8, 4, le32(size));
        return Pack{d};
    };
    struct Case {
        std::string what;
        Pack pack;
    };
    const std::vector<Case> cases = {
        {"nothing", {""}},
        {"a header cut short", {good.substr(0, 10)}},
        {"a version 2 header cut short", {good.substr(0, 20)}},
        {"no pack's signature", {"\x34\x12\xaa\x56" + good.substr(4)}},
        {"a version not known", {directory(3, tree)}},
        {"a list longer than the file",
         with_tree_size(static_cast<std::uint32_t>(tree.size() + 1))},
        {"a list of 4 GiB", with_tree_size(0xffffffff)},
        {"a list without its last end", cut(tree.size() - 1)},
        {"a list cut within an entry", cut(30)},
        {"a name without its end", cut(8)},
        {"a preload past the list's end", cut(41 + PRELOADED / 2)},
        {"a name over the bound",
         {directory(2, tree_of({{"txt", "resource", std::string(1025, 'n'), ""}, german_file()}))}},
        {"an entry without its end mark", with([](Packed& f) { f.end_mark = 0xfffe; })},
        {"more files than the bound",
         [] {
             Pack p{directory(2, tree_of({german_file(), german_file()}))};
             p.limits.max_files = 1;
             return p;
         }()},
        {"a list over the bound",
         [&] {
             Pack p{good};
             p.limits.max_tree = tree.size() - 1;
             return p;
         }()},
        {"an archive part past its end",
         with([](Packed& f) { f.length = static_cast<std::uint32_t>(archive_0().size()); })},
        {"an offset past the archive's end", with([](Packed& f) { f.offset = 0xfffffff0; })},
        {"a length of 4 GiB", with([](Packed& f) { f.length = 0xffffffff; })},
        {"an archive that is not there", with([](Packed& f) { f.archive = 5; })},
        {"an archive number no name has", with([](Packed& f) { f.archive = 1000; })},
        {"bytes past the directory file's end",
         with([](Packed& f) { f.archive = vpk::IN_DIRECTORY; }, 1)},
        {"bytes past the end of those after the list",
         [] {
             Packed f = german_file();
             f.archive = vpk::IN_DIRECTORY;
             f.offset = 0;
             f.length = 4;
             // Version 2 says 2 bytes follow the list, though the file has more.
             std::string d = directory(2, tree_of({f}), "ab") + "cdef";
             return Pack{d};
         }()},
        {"a pack not named as a directory",
         [&] {
             Pack p{good};
             p.name = "pack_all.vpk";
             return p;
         }()},
    };
    // What each case breaks reads in the pack it is made from.
    files::write(dir / "pack_000.vpk", archive_0());
    files::write(dir / "pack_dir.vpk", good);
    ASSERT_EQ(vpk::read(dir / "pack_dir.vpk", "resource/tf_german.txt", 1 << 20), GERMAN);
    // An archive whose name no archive number has, beside the one that is there.
    files::write(dir / "pack_1000.vpk", archive_0());
    files::write(dir / "pack_005.vpk.bak", archive_0());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::write(dir / "pack_000.vpk", c.pack.archive);
        files::write(dir / c.pack.name, c.pack.directory);
        EXPECT_EQ(vpk::read(dir / c.pack.name, "resource/tf_german.txt", 1 << 20, c.pack.limits),
                  std::nullopt);
        fs::remove(dir / c.pack.name);
    }
    // The list's bounds hold for bytes already at hand too: what follows the list is none of it.
    for (const std::size_t at :
         {std::size_t{8}, std::size_t{30}, std::size_t{41 + PRELOADED / 2}, tree.size() - 1}) {
        EXPECT_EQ(vpk::find(cut(at).directory, "resource/tf_german.txt"), std::nullopt) << at;
    }
    ASSERT_TRUE(vpk::find(good, "resource/tf_german.txt"));
    // A folder in the directory file's place.
    fs::create_directory(dir / "pack_dir.vpk");
    EXPECT_EQ(vpk::read(dir / "pack_dir.vpk", "resource/tf_german.txt", 1 << 20), std::nullopt);
}

// A game whose localisation is not in its resource folder has it read from the pack it keeps its
// resources in; a file in the folder stands over the pack's, and where neither can be read,
// English's forms stand.
TEST_F(VpkPack, AGameWhoseLocalisationIsPackedIsReadInItsForms) {
    const fs::path tf = dir / "Team Fortress 2" / "tf";
    fs::create_directories(tf / "resource");
    files::write(tf / "tf2_misc_dir.vpk", directory(2, tree_of({german_file()})));
    files::write(tf / "tf2_misc_000.vpk", archive_0());
    EXPECT_EQ(dead_form(game_language::chat_forms(tf, "german")), "*TOT* ");
    EXPECT_EQ(dead_form(game_language::chat_forms(tf, "french")), "*DEAD* ");

    files::write(tf / "resource" / "tf_german.txt", localisation("*MORT* "));
    EXPECT_EQ(dead_form(game_language::chat_forms(tf, "german")), "*MORT* ");

    fs::remove(tf / "resource" / "tf_german.txt");
    files::write(tf / "tf2_misc_000.vpk", archive_0().substr(0, 40));
    EXPECT_EQ(dead_form(game_language::chat_forms(tf, "german")), "*DEAD* ");

    // A HUD shipped as a pack of one file (its name in any case) has its forms over the
    // game's; a pack without the language's file changes nothing.
    fs::create_directories(tf / "custom");
    const std::string hud = localisation("[TOT] ");
    files::write(tf / "custom" / "Hud.VPK",
                 directory(1, tree_of({{"txt", "resource", "chat_german", hud}})));
    EXPECT_EQ(dead_form(game_language::chat_forms(tf, "german")), "[TOT] ");
    files::write(tf / "custom" / "Hud.VPK",
                 directory(1, tree_of({{"txt", "resource", "chat_french", hud}})));
    EXPECT_EQ(dead_form(game_language::chat_forms(tf, "german")), "*DEAD* ");
}

}  // namespace
