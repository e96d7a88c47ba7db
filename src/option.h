// The settings file: which columns are shown, kept between runs.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The module lives in its own namespace: FILE would clash with the C library's FILE.
namespace option {

using json = nlohmann::ordered_json;

struct CustomDef {
    std::string name;  // the header; never empty
    std::string format;

    bool operator==(const CustomDef& o) const { return name == o.name && format == o.format; }
};

// A flag keeps the JSON value the file gave it (a text "yes" is saved back as "yes"); it counts
// as on by its truth value, see is_on.
struct ColumnOptions {
    json steam64;
    json steam2;
    json steam3;
    json connected;
    json profile;
    std::vector<CustomDef> custom;

    bool operator==(const ColumnOptions& o) const {
        return steam64 == o.steam64 && steam2 == o.steam2 && steam3 == o.steam3 &&
               connected == o.connected && profile == o.profile && custom == o.custom;
    }
};

// The five flags, in the file's order: steam64, steam2, steam3, connected, profile.
inline constexpr const char* FLAG_KEYS[5] = {"steam64", "steam2", "steam3", "connected", "profile"};

template <class C>
auto flags(C& c) {
    return std::array{&c.steam64, &c.steam2, &c.steam3, &c.connected, &c.profile};
}

struct Options {
    ColumnOptions columns;

    bool operator==(const Options& o) const { return columns == o.columns; }
};

extern const ColumnOptions DEFAULT_COLUMNS;
inline const std::filesystem::path FILE{"lystrel.json"};

// false, null, 0, "", [] and {} are off; every other value is on.
bool is_on(const json& value);

// The definitions kept from a loaded "custom" value: objects with a true "name" and a "format",
// both texts, reduced to those two members.
std::vector<CustomDef> clean_custom(const json& custom);

// The settings in the file, or the defaults when it is absent, unreadable or has no "columns".
// `unreadable`, when given, tells whether a file exists but could not be read as settings; such a
// file is worth keeping rather than overwriting.
Options load_options(const std::filesystem::path& path = FILE, bool* unreadable = nullptr);

// The exact text save_options writes (with "\n" line ends).
std::string options_text(const Options& options);

// Writes the settings through a temporary file renamed into place, so a failed write leaves the
// old file whole. Returns whether the file was written.
bool save_options(const Options& options, const std::filesystem::path& path = FILE);

// Moves an unreadable settings file aside to "<name>.bak" before it is replaced.
bool keep_unreadable(const std::filesystem::path& path = FILE);

}  // namespace option
