#include "game_language.h"

#include <algorithm>
#include <map>
#include <vector>

#include "safe_file.h"
#include "vdf.h"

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

// The file's key-value text, within bounds; none when it is not there or no such file.
std::optional<vdf::Node> read_keys(const fs::path& file, std::size_t cap) {
    std::string bytes;
    if (safe_file::read(file, bytes, cap) != safe_file::Read::Done) {
        return std::nullopt;
    }
    vdf::Limits limits;
    limits.max_size = cap;
    limits.max_keys = 1000000;
    return vdf::parse(bytes, nullptr, limits);
}

using Forms = std::map<std::string, std::string, std::less<>>;

// The chat forms among a localisation file's tokens ("lang", "Tokens"), over those before.
void take_forms(const fs::path& file, Forms& forms) {
    const std::optional<vdf::Node> root = read_keys(file, MAX_LOCALISATION);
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
            take_forms(tf / "resource" / ("tf_" + language + ".txt"), forms);
        }
        // A HUD's forms over the game's, in the order the game reads its custom folders.
        std::vector<fs::path> custom;
        std::error_code ec;
        for (fs::directory_iterator it(tf / "custom", ec), end; !ec && it != end;
             it.increment(ec)) {
            if (custom.size() == MAX_CUSTOM) {
                break;
            }
            if (it->is_directory(ec)) {
                custom.push_back(it->path());
            }
        }
        std::sort(custom.begin(), custom.end());
        for (const fs::path& hud : custom) {
            take_forms(hud / "resource" / ("chat_" + language + ".txt"), forms);
        }
    }
    return ::chat_forms([&forms](std::string_view key) -> std::optional<std::string> {
        const auto it = forms.find(key);
        return it == forms.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

}  // namespace game_language
