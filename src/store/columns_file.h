// The settings as the running program keeps them: the record in use and the file it lives in,
// which another copy of the program may change at the same time.
#pragma once

#include <cstddef>
#include <filesystem>

#include "option.h"
#include "safe_file.h"

namespace option {

// The settings file and the record in use, changed only through the operations below. A file
// that exists but cannot be read is worth more than the defaults shown in its place: it is left
// as it is until the user changes a setting, and moved aside to a backup before that first save.
//
// Each change is made to the file as it is on disk at that moment, under a lock beside it, and
// saved at once: a change another copy of the program saved meanwhile is kept. A failed save
// leaves the file as it was and the change in use; a later save tries again.
class ColumnsFile {
  public:
    // Reads the file.
    explicit ColumnsFile(std::filesystem::path path = FILE);

    const Options& options() const { return record; }
    const ColumnOptions& columns() const { return record.columns; }
    const std::filesystem::path& path() const { return file; }
    // The file exists but could not be read; it is still as it was.
    bool kept_unreadable() const { return unreadable; }

    // Takes up what another copy of the program saved since this one last read or wrote the
    // file; true when the settings in use changed.
    bool pick_up();

    // What the column menu changes.
    Outcome show_column(std::size_t optional, bool on);
    Outcome add_custom(CustomDef def);
    // Removes the definition `def`: the one at `idx` when it is still there, else the first one
    // like it; none, when there is none like it.
    Outcome remove_custom(std::size_t idx, const CustomDef& def);

    // Writes the settings in use, as the program does at start. An unreadable file that the
    // user has not yet changed a setting over is left alone, which counts as success.
    Outcome save();

  private:
    // Reads the file when it changed since it was last read or written here. A file that
    // cannot be read now is kept (and backed up before the next save); one that is gone leaves
    // the settings in use as they are.
    bool reread();
    // Under the lock: the file as it is now, the change, the save.
    template <class Change>
    Outcome change(Change apply);
    Outcome store();

    std::filesystem::path file;
    Options record;
    safe_file::Stamp seen;  // the file as last read or written here
    bool unreadable = false;
    bool changed = false;
};

}  // namespace option
