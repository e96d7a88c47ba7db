#include "game_folder.h"

#include <charconv>
#include <system_error>

#include "game_language.h"
#include "safe_file.h"
#include "steam_library.h"
#include "vdf.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace game_folder {

namespace {

constexpr const char* TF2_APP = "440";
// libraryfolders.vdf names a few folders and the apps in each; thousands of games stay far
// below this.
constexpr std::size_t MAX_LIBRARY_FILE = 1 << 20;

bool is_folder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

fs::path tf_folder(const fs::path& library) {
    return library / "steamapps" / "common" / "Team Fortress 2" / "tf";
}

// Seconds since 1970 of a stamp's time of last write.
std::int64_t unix_seconds(std::int64_t stamp_time) {
#ifdef _WIN32
    // 100 ns since 1601.
    return (stamp_time - 116444736000000000) / 10000000;
#else
    return stamp_time / 1000000000;  // ns since 1970
#endif
}

#ifdef _WIN32
// Steam's folder as the registry has it for this user.
fs::path registry_steam() {
    const wchar_t* key = L"Software\\Valve\\Steam";
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD bytes = 0;
        if (::RegGetValueW(HKEY_CURRENT_USER, key, L"SteamPath", RRF_RT_REG_SZ, nullptr, nullptr,
                           &bytes) != ERROR_SUCCESS ||
            bytes < sizeof(wchar_t)) {
            return {};
        }
        std::wstring value(bytes / sizeof(wchar_t), L'\0');
        const LSTATUS got = ::RegGetValueW(HKEY_CURRENT_USER, key, L"SteamPath", RRF_RT_REG_SZ,
                                           nullptr, value.data(), &bytes);
        if (got == ERROR_MORE_DATA) {
            continue;  // written meanwhile
        }
        if (got != ERROR_SUCCESS) {
            return {};
        }
        value.resize(bytes / sizeof(wchar_t));
        while (!value.empty() && value.back() == L'\0') {
            value.pop_back();
        }
        // Steam writes it with forward slashes: "c:/program files (x86)/steam".
        return fs::path(value).make_preferred();
    }
    return {};
}
#endif

// The libraries of the Steam there: as its libraryfolders.vdf names them, and Steam's own
// folder, which the file's older form leaves out.
std::vector<steam_library::Library> libraries_of(const fs::path& steam, Message& problem) {
    std::vector<steam_library::Library> found;
    fs::path file = steam / "steamapps" / "libraryfolders.vdf";
    std::string text;
    safe_file::Read read = safe_file::read(file, text, MAX_LIBRARY_FILE);
    if (read == safe_file::Read::Missing) {
        file = steam / "config" / "libraryfolders.vdf";
        read = safe_file::read(file, text, MAX_LIBRARY_FILE);
    }
    const std::string name = file.u8string();
    switch (read) {
        case safe_file::Read::Done: {
            vdf::Error error;
            if (const auto root = vdf::parse(text, &error)) {
                found = steam_library::libraries(*root);
            } else {
                problem = Message(Code::GameFileFault, {name, vdf::describe(error)});
            }
            break;
        }
        case safe_file::Read::Missing:
            break;
        case safe_file::Read::NotAFile:
            problem = Message(Code::GameFileNotAFile, {name});
            break;
        case safe_file::Read::TooLarge:
            problem = Message(Code::GameFileOverMiB, {name, MAX_LIBRARY_FILE >> 20});
            break;
        case safe_file::Read::Failed:
            problem = Message(Code::GameFileUnreadable, {name});
            break;
    }
    bool listed = false;
    for (const auto& library : found) {
        std::error_code ec;
        listed = listed || fs::equivalent(library.path, steam, ec);
    }
    if (!listed) {
        found.push_back({steam, false, {}});
    }
    return found;
}

// Where the game is among the libraries: the one that holds it first, then any other that
// has its folder.
fs::path game_in(const std::vector<steam_library::Library>& libraries) {
    if (const auto* library = steam_library::holding(libraries, TF2_APP)) {
        if (const fs::path tf = tf_folder(library->path); is_folder(tf)) {
            return tf;
        }
    }
    for (const auto& library : libraries) {
        if (const fs::path tf = tf_folder(library.path); is_folder(tf)) {
            return tf;
        }
    }
    return {};
}

}  // namespace

std::vector<fs::path> steam_places(const fs::path& home) {
#ifdef _WIN32
    (void)home;
    std::vector<fs::path> places;
    if (fs::path registered = registry_steam(); !registered.empty()) {
        places.push_back(std::move(registered));
    }
    places.emplace_back(L"C:\\Program Files (x86)\\Steam");
    return places;
#else
    return {home / ".steam" / "steam", home / ".local" / "share" / "Steam",
            home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam",
            home / "snap" / "steam" / "common" / ".local" / "share" / "Steam"};
#endif
}

// The account Steam last signed in: the user's own, whose picture is no sign when another
// player shares it.
std::uint64_t own_account_of(const fs::path& steam) {
    std::string text;
    if (safe_file::read(steam / "config" / "loginusers.vdf", text, MAX_LIBRARY_FILE) !=
        safe_file::Read::Done) {
        return 0;
    }
    const auto root = vdf::parse(text);
    const vdf::Node* users = root ? root->find("users") : nullptr;
    if (!users || !users->block) {
        return 0;
    }
    std::uint64_t only = 0;
    std::size_t count = 0;
    for (const vdf::Node& user : users->children) {
        std::uint64_t id = 0;
        const auto [end, error] =
            std::from_chars(user.key.data(), user.key.data() + user.key.size(), id);
        if (error != std::errc() || end != user.key.data() + user.key.size() || id >> 32 == 0) {
            continue;
        }
        if (const vdf::Node* recent = user.find("MostRecent"); recent && recent->value == "1") {
            return id;
        }
        only = id;
        ++count;
    }
    // One account alone signed in on this computer is the user's, marked most recent or not.
    return count == 1 ? only : 0;
}

Found find_tf2(const std::vector<fs::path>& places) {
    Found first;
    for (const fs::path& steam : places) {
        if (!is_folder(steam / "steamapps")) {
            continue;
        }
        Found found;
        found.steam_found = true;
        found.steam = steam;
        found.own_account = own_account_of(steam);
        found.game = game_in(libraries_of(steam, found.problem));
        if (!found.game.empty()) {
            found.game_found = true;
            found.log = found.game / "console.log";
            const safe_file::Stamp stamp = safe_file::stamp(found.log);
            found.log_exists = stamp.exists;
            found.log_written = stamp.exists ? unix_seconds(stamp.time) : 0;
            found.language = game_language::of_game(found.game);
            found.chat = game_language::chat_forms(found.game, found.language);
            return found;
        }
        if (!first.steam_found) {
            first = std::move(found);
        }
    }
    return first;
}

}  // namespace game_folder
