#include "game_language.h"

#include <algorithm>
#include <map>
#include <vector>

#include "safe_file.h"
#include "utf8.h"
#include "vdf.h"
#include "vpk.h"

namespace fs = std::filesystem;

namespace game_language {

namespace {

constexpr std::size_t MAX_MANIFEST = 1 << 20;
// Custom folders looked into at most: a HUD is one, and few players have many.
constexpr std::size_t MAX_CUSTOM = 64;

bool is_language_name(std::string_view s) {
    return !s.empty() && s.size() <= 32 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || c == '_';
    });
}

// Key-value text of at most `cap` bytes, as the game's files are.
std::optional<vdf::Node> parse_keys(const std::string& bytes, std::size_t cap) {
    vdf::Limits limits;
    limits.max_size = cap;
    limits.max_keys = 1000000;
    return vdf::parse(bytes, nullptr, limits);
}

// The file's key-value text, within bounds; none when it is not there or no such file.
std::optional<vdf::Node> read_keys(const fs::path& file, std::size_t cap) {
    std::string bytes;
    if (safe_file::read(file, bytes, cap) != safe_file::Read::Done) {
        return std::nullopt;
    }
    return parse_keys(bytes, cap);
}

// A HUD's pack, "<hud>.vpk" in any case, as the game finds it on Windows.
bool is_pack(const fs::path& file) {
    std::string ext = file.extension().u8string();
    std::transform(ext.begin(), ext.end(), ext.begin(), utf8::ascii_lower);
    return ext == ".vpk";
}

using Forms = std::map<std::string, std::string, std::less<>>;

// The chat forms among a localisation's tokens ("lang", "Tokens"), over those before.
void take_forms(const std::optional<vdf::Node>& root, Forms& forms) {
    const vdf::Node* lang = root ? root->find("lang") : nullptr;
    const vdf::Node* tokens = lang ? lang->find("Tokens") : nullptr;
    if (!tokens) {
        return;
    }
    for (const std::string_view key : CHAT_FORM_KEYS) {
        if (const vdf::Node* form = tokens->find(key); form && !form->block) {
            forms[std::string(key)] = form->value;
        }
    }
}

// The game's own localisation: resource/tf_<language>.txt in its folder, or, when that is not
// there, in the pack the game mounts for its resources (tf2_misc_dir.vpk). A file that is there
// but cannot be read is not looked for elsewhere.
std::optional<vdf::Node> game_localisation(const fs::path& tf, const std::string& language) {
    const std::string name = "tf_" + language + ".txt";
    std::string bytes;
    const safe_file::Read loose = safe_file::read(tf / "resource" / name, bytes, MAX_LOCALISATION);
    if (loose == safe_file::Read::Done) {
        return parse_keys(bytes, MAX_LOCALISATION);
    }
    if (loose != safe_file::Read::Missing) {
        return std::nullopt;
    }
    const std::optional<std::string> packed =
        vpk::read(tf / "tf2_misc_dir.vpk", "resource/" + name, MAX_LOCALISATION);
    return packed ? parse_keys(*packed, MAX_LOCALISATION) : std::nullopt;
}

}  // namespace

std::string of_game(const fs::path& tf) {
    // <library>/steamapps/common/Team Fortress 2/tf
    const fs::path steamapps = tf.parent_path().parent_path().parent_path();
    const std::optional<vdf::Node> root =
        read_keys(steamapps / "appmanifest_440.acf", MAX_MANIFEST);
    const vdf::Node* app = root ? root->find("AppState") : nullptr;
    const vdf::Node* config = app ? app->find("UserConfig") : nullptr;
    const vdf::Node* language = config ? config->find("language") : nullptr;
    return language && !language->block && is_language_name(language->value) ? language->value
                                                                             : "english";
}

ChatForms chat_forms(const fs::path& tf, const std::string& language) {
    Forms forms;
    if (is_language_name(language)) {
        // The game's English forms are those Lystrel knows: its file of some MiB is not read.
        if (language != "english") {
            take_forms(game_localisation(tf, language), forms);
        }
        // A HUD's forms over the game's, in the order the game reads its custom folders: a
        // HUD is a folder there, or a pack of one file ("<hud>.vpk").
        std::vector<fs::path> custom;
        std::error_code ec;
        for (fs::directory_iterator it(tf / "custom", ec), end; !ec && it != end;
             it.increment(ec)) {
            if (custom.size() == MAX_CUSTOM) {
                break;
            }
            if (it->is_directory(ec) || (is_pack(it->path()) && it->is_regular_file(ec))) {
                custom.push_back(it->path());
            }
        }
        std::sort(custom.begin(), custom.end());
        const std::string name = "chat_" + language + ".txt";
        for (const fs::path& hud : custom) {
            if (!is_pack(hud)) {
                take_forms(read_keys(hud / "resource" / name, MAX_LOCALISATION), forms);
            } else if (const auto packed = vpk::read(hud, "resource/" + name, MAX_LOCALISATION)) {
                take_forms(parse_keys(*packed, MAX_LOCALISATION), forms);
            }
        }
    }
    return ::chat_forms([&forms](std::string_view key) -> std::optional<std::string> {
        const auto it = forms.find(key);
        return it == forms.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

}  // namespace game_language
