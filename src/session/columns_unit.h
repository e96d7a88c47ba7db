// The table's columns: the user's choice in the settings file, changed from the column menu,
// and what another copy of the program changed since.
#pragma once

#include <cstddef>

#include "column.h"
#include "columns_file.h"
#include "unit.h"

class ColumnsUnit : public Unit {
  public:
    explicit ColumnsUnit(Session& session);

    const option::ColumnOptions& options() const { return file.columns(); }
    // The table's columns for the options in use.
    ColumnManager column_set() const;

    // The column menu's changes, saved at once.
    void show_column(std::size_t optional, bool on);
    void add_custom(option::CustomDef def);
    // Removes the custom column `def`, the one at definition index `idx` when the menu opened.
    void remove_custom(std::size_t idx, const option::CustomDef& def);

    // No settings file, nor one of the other choices, was there when Lystrel started: the
    // user is new to it.
    bool first_start() const { return first; }

    void start(std::int64_t now) override;
    void pick_up() override;

  private:
    void saved(const Outcome& saved);

    bool first;
    option::ColumnsFile file;
    Notice::Place place;
};
