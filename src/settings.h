// The settings as the running program keeps them: the record in use and the file it lives in.
#pragma once

#include <cstddef>
#include <filesystem>

#include "option.h"
#include "safe_file.h"

namespace option {

// The settings file and the record in use, changed only through the operations below. A file
// that exists but cannot be read is worth more than the defaults shown in its place: it is left
// as it is until the user changes a setting, and moved aside to a backup before that first save.
class SettingsFile {
  public:
    // Reads the file.
    explicit SettingsFile(std::filesystem::path path = FILE);

    const Options& options() const { return record; }
    const ColumnOptions& columns() const { return record.columns; }
    const std::filesystem::path& path() const { return file; }
    // The file exists but could not be read; it is still as it was.
    bool kept_unreadable() const { return unreadable; }

    // What the column menu changes.
    void toggle_column(std::size_t optional);
    void add_custom(CustomDef def);
    // Removes the definition at `idx`; an index out of range changes nothing.
    void remove_custom(std::size_t idx);

    // Writes the record to the file. An unreadable file that the user has not yet changed a
    // setting over is left alone, which counts as success. A failed save leaves the file (and
    // the record in use) as they were; a later save tries again.
    safe_file::Saved save();

  private:
    std::filesystem::path file;
    Options record;
    bool unreadable = false;
    bool changed = false;
};

}  // namespace option
