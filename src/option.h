// The settings file: which columns are shown, kept between runs.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "column.h"
#include "custom_def.h"
#include "safe_file.h"

// The module lives in its own namespace: FILE would clash with the C library's FILE.
namespace option {

using json = nlohmann::ordered_json;

// false, null, 0, "", [] and {} are off; every other value is on.
bool is_on(const json& value);

// Which optional columns are shown, one flag each in the order of OPTIONAL_COLUMNS, and the custom
// columns. A flag keeps the JSON value the file gave it (a text "yes" is saved back as "yes")
// until it is toggled.
class ColumnOptions {
  public:
    ColumnOptions();

    bool is_shown(std::size_t optional) const { return is_on(flags[optional]); }
    void set_flag(std::size_t optional, json value) { flags[optional] = std::move(value); }
    const json& flag(std::size_t optional) const { return flags[optional]; }
    // Shows a hidden column or hides a shown one; the flag becomes true or false.
    void toggle(std::size_t optional) { flags[optional] = !is_shown(optional); }

    std::vector<CustomDef> custom;

    bool operator==(const ColumnOptions& o) const { return flags == o.flags && custom == o.custom; }

  private:
    std::array<json, OPTIONAL_COLUMNS.size()> flags;
};

struct Options {
    ColumnOptions columns;

    bool operator==(const Options& o) const { return columns == o.columns; }
};

// Steam64 and Profile shown, no custom column.
extern const ColumnOptions DEFAULT_COLUMNS;
inline const std::filesystem::path FILE{"lystrel.json"};
// Twenty times the largest settings file seen in use; a larger one is not read.
inline constexpr std::size_t MAX_FILE_SIZE = 1 << 20;

// The table's columns for these options: UserID and Name, the optional columns that are shown,
// then the custom columns in their order.
std::vector<std::unique_ptr<Column>> make_columns(const ColumnOptions& columns);

// The definitions kept from a loaded "custom" value: objects with a true "name" and a "format",
// both texts, reduced to those two members.
std::vector<CustomDef> clean_custom(const json& custom);

struct Loaded {
    Options options;
    // A file exists but could not be read as settings: it is worth keeping rather than
    // overwriting.
    bool unreadable = false;
};

// The settings in the file, or the defaults when it is absent, no regular file, unreadable or
// without "columns". A file larger than MAX_FILE_SIZE, or whose settings would be saved larger
// than that, one that nests deeper than a small fixed limit and one with anything after its
// JSON value count as unreadable.
Loaded load_options(const std::filesystem::path& path = FILE);

// The exact text save_options writes (with "\n" line ends).
std::string options_text(const Options& options);

// Writes the settings through a temporary file renamed into place (safe_file::replace): a
// failed write leaves the old file whole, a linked file stays linked.
safe_file::Saved save_options(const Options& options, const std::filesystem::path& path = FILE);

}  // namespace option
