// The table's columns: what each shows for a player, and the ordered set shown.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player.h"

class Column {
  public:
    explicit Column(std::string name) : name(std::move(name)) {}
    virtual ~Column() = default;

    // The cell text of the player; only the profile column ever has no value.
    virtual std::optional<std::string> content(const Player& player) const = 0;

    std::string name;
};

class ColumnUserID : public Column {
  public:
    ColumnUserID() : Column("UserID") {}
    std::optional<std::string> content(const Player& player) const override;
};

class ColumnName : public Column {
  public:
    ColumnName() : Column("Name") {}
    std::optional<std::string> content(const Player& player) const override;
};

class ColumnSteam64 : public Column {
  public:
    ColumnSteam64() : Column("Steam64") {}
    std::optional<std::string> content(const Player& player) const override;
};

class ColumnSteam2 : public Column {
  public:
    ColumnSteam2() : Column("Steam2") {}
    std::optional<std::string> content(const Player& player) const override;
};

class ColumnSteam3 : public Column {
  public:
    ColumnSteam3() : Column("Steam3") {}
    std::optional<std::string> content(const Player& player) const override;
};

class ColumnConnected : public Column {
  public:
    ColumnConnected() : Column("Connected") {}
    std::optional<std::string> content(const Player& player) const override;
};

class ColumnProfile : public Column {
  public:
    ColumnProfile() : Column("Profile") {}
    std::optional<std::string> content(const Player& player) const override;
};

// A column of the user's own: a format string with ${userid}, ${name}, ${steam64}, ${steam2}
// and ${steam3} placeholders. `idx` is its definition's position in the settings.
class CustomColumn : public Column {
  public:
    CustomColumn(int idx, std::string name, std::string fmt)
        : Column(std::move(name)), idx(idx), fmt(std::move(fmt)) {}
    std::optional<std::string> content(const Player& player) const override;

    const int idx;
    const std::string fmt;
};

// One of the built-in columns that the user shows or hides: its key in the settings file, its
// label in the column menu, whether it is shown by default, and how to make it.
struct OptionalColumn {
    std::string_view key;
    std::string_view label;
    bool on_by_default;
    std::unique_ptr<Column> (*make)();
};

template <class C>
std::unique_ptr<Column> make_column() {
    return std::make_unique<C>();
}

// The optional columns in the settings file's order, which is also the column menu's and the
// table's: they follow UserID and Name, and come before the custom columns.
inline constexpr std::array OPTIONAL_COLUMNS{
    OptionalColumn{"steam64", "Steam64", true, &make_column<ColumnSteam64>},
    OptionalColumn{"steam2", "Steam2", false, &make_column<ColumnSteam2>},
    OptionalColumn{"steam3", "Steam3", false, &make_column<ColumnSteam3>},
    OptionalColumn{"connected", "Connected", false, &make_column<ColumnConnected>},
    OptionalColumn{"profile", "Profile", true, &make_column<ColumnProfile>},
};

inline constexpr const char* LINK_TEXT = "[Link]";

using Row = std::vector<std::optional<std::string>>;

class ColumnManager {
  public:
    void clear();
    // Appends the columns in order; a column is a link column when it renders a sample player to
    // a text starting with "https://" or "http://".
    void register_columns(std::vector<std::unique_ptr<Column>> add);

    // The full cell texts of the player, one per column.
    Row get_item(const Player& player) const;
    // The texts shown in the table: every link column's cell reads "[Link]".
    std::vector<std::string> filter_link_items(const Row& items) const;
    // The text shown for one cell of such a row.
    std::string shown_item(const Row& items, std::size_t index) const {
        return link[index] ? LINK_TEXT : items[index].value_or(std::string());
    }

    bool is_link(std::size_t index) const { return link[index]; }
    bool is_custom(std::size_t index) const { return custom_idx(index) >= 0; }
    // The custom column's definition index, or -1 for a built-in column.
    int custom_idx(std::size_t index) const;
    std::size_t count() const { return columns.size(); }
    const Column& column(std::size_t index) const { return *columns[index]; }

  private:
    std::vector<std::unique_ptr<Column>> columns;
    std::vector<bool> link;
};

// True when the text begins with "https://" or "http://" (case-sensitive).
bool is_link_text(const std::string& text);

// The link as it is handed to the browser: every byte that may not stand in a URL (space,
// controls, the double quote, < > backslash ^ ` { | }, a % that starts no escape, and every byte
// of a non-ASCII character) is percent-encoded; the rest, existing %XX escapes included, stays.
// On Windows a URL reaches the browser inside a command line, where a raw quote would end it.
std::string launchable_url(std::string_view url);
