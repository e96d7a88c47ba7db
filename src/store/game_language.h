// The language the game runs in, and how it writes chat in it: Steam keeps the language the user
// chose for the game in the game's app manifest, and the game's localisation files hold the forms
// of its chat, which a HUD may change for its own. Read within bounds; where nothing can be read,
// the game is taken to be in English.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console_lines.h"

namespace game_language {

// Localisation files are read up to this size: the game's own are a few MiB.
inline constexpr std::size_t MAX_LOCALISATION = std::size_t{32} << 20;

// The game's language as Steam's appmanifest_440.acf beside its install folder says
// (AppState, UserConfig, language), for the game's `tf` folder: "german". "english" when it
// says none, or one that is no language's name (lower-case letters and "_", as Steam's are).
std::string of_game(const std::filesystem::path& tf);

// How the game in `language` writes chat: the forms of resource/tf_<language>.txt (in the
// game's folder, or else in its pack tf2_misc_dir.vpk), with those of any HUD's
// resource/chat_<language>.txt in the custom folder (a folder of its own, or a pack
// "<hud>.vpk") over them, in the custom folder's order by name.
ChatForms chat_forms(const std::filesystem::path& tf, const std::string& language);

}  // namespace game_language
