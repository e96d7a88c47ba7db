// Where TF2 is, and its console log: the file that the game, started with -condebug, appends
// all that its console shows to. Steam's folders are only looked at, never written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console_lines.h"
#include "message.h"

namespace game_folder {

// The places Steam may be, likeliest first. On Linux those under the home folder given (the
// caller passes $HOME): ~/.steam/steam, ~/.local/share/Steam, Flatpak's and Snap's; on Windows
// the folder the registry names (HKCU\Software\Valve\Steam, SteamPath), then
// C:\Program Files (x86)\Steam, and `home` is not used.
std::vector<std::filesystem::path> steam_places(const std::filesystem::path& home);

struct Found {
    bool steam_found = false;
    std::filesystem::path steam;
    bool game_found = false;
    std::filesystem::path game;  // the game's tf folder
    std::filesystem::path log;   // tf/console.log, there or not; empty without the game
    bool log_exists = false;
    std::int64_t log_written = 0;  // when the log was last written, in seconds since 1970
    // Why Steam's libraryfolders.vdf could not be read, with where the fault is; empty when it
    // was read or there is none. The game is looked for in Steam's own folder then.
    Message problem;

    // The language the game runs in, and how it writes chat in it.
    std::string language = "english";
    ChatForms chat = english_chat();

    // The account last signed in to this Steam (config/loginusers.vdf, "MostRecent"), as a
    // 64-bit Steam ID; 0 when it cannot be told.
    std::uint64_t own_account = 0;

    // Whether the log was written in the `seconds` before `now` (seconds since 1970).
    bool log_written_within(std::int64_t now, std::int64_t seconds) const {
        return log_exists && log_written <= now && now - log_written <= seconds;
    }
};

// Looks for Steam in the places given, in their order, and for the game in its libraries: the
// first Steam that has the game, else the first Steam there is.
Found find_tf2(const std::vector<std::filesystem::path>& steam_places);

}  // namespace game_folder
