// The settings file: which columns are shown, kept between runs.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "column.h"
#include "custom_def.h"
#include "safe_file.h"

// The module lives in its own namespace: FILE would clash with the C library's FILE.
namespace option {

// Which optional columns are shown, one flag each in the order of OPTIONAL_COLUMNS, and the custom
// columns.
class ColumnOptions {
  public:
    ColumnOptions();

    bool is_shown(std::size_t optional) const { return flags[optional]; }
    void show(std::size_t optional, bool on) { flags[optional] = on; }
    void toggle(std::size_t optional) { flags[optional] = !flags[optional]; }

    std::vector<CustomDef> custom;

    bool operator==(const ColumnOptions& o) const { return flags == o.flags && custom == o.custom; }
    bool operator!=(const ColumnOptions& o) const { return !(*this == o); }

  private:
    std::array<bool, OPTIONAL_COLUMNS.size()> flags;
};

// The flags' values as the file wrote them. A flag holds whatever JSON value the file gave it,
// on by its truth value (false, null, 0, "", [] and {} are off), and is written back as it
// was (a text "yes" stays "yes") until the user changes it. Only this module reads them.
class WrittenFlags {
  public:
    // The flag is the user's choice now, and is written as a boolean.
    void forget(std::size_t optional);

  private:
    friend struct WrittenAccess;
    struct Values;
    std::shared_ptr<const Values> values;
};

struct Options {
    ColumnOptions columns;
    WrittenFlags written = {};

    // Shows or hides an optional column, as the user chooses.
    void show(std::size_t optional, bool on) {
        columns.show(optional, on);
        written.forget(optional);
    }

    // The same settings, however their flags were written.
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

struct Loaded {
    Options options;
    // A file exists but could not be read as settings: it is worth keeping rather than
    // overwriting.
    bool unreadable = false;
};

// The settings in the file, or the defaults when it is absent, no regular file, unreadable or
// without "columns". Custom columns are the objects of "custom" with a true "name" and a
// "format", both texts, reduced to those two members. A file larger than MAX_FILE_SIZE, or whose
// settings would be saved larger than that, one that nests deeper than a small fixed limit and one
// with anything after its JSON value count as unreadable. `stamp`, when given, is that of the file
// read.
Loaded load_options(const std::filesystem::path& path = FILE, safe_file::Stamp* stamp = nullptr);

// The exact text save_options writes (with "\n" line ends).
std::string options_text(const Options& options);

// Writes the settings through a temporary file renamed into place (safe_file::replace): a
// failed write leaves the old file whole, a linked file stays linked.
Outcome save_options(const Options& options, const std::filesystem::path& path = FILE);

}  // namespace option
