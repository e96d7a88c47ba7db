/*
 * Loads the settings once at construction and edits them in memory; the edits only set `changed`,
 * and save() alone writes the record out.
 */
#include "settings.h"

#include <utility>

namespace option {

SettingsFile::SettingsFile(std::filesystem::path path) : file(std::move(path)) {
    safe_file::remove_stale_temporaries(file);
    Loaded loaded = load_options(file);
    record = std::move(loaded.options);
    unreadable = loaded.unreadable;
}

void SettingsFile::toggle_column(std::size_t optional) {
    record.columns.toggle(optional);
    changed = true;
}

void SettingsFile::add_custom(CustomDef def) {
    record.columns.custom.push_back(std::move(def));
    changed = true;
}

void SettingsFile::remove_custom(std::size_t idx) {
    auto& custom = record.columns.custom;
    if (idx < custom.size()) {
        custom.erase(custom.begin() + static_cast<std::ptrdiff_t>(idx));
        changed = true;
    }
}

safe_file::Saved SettingsFile::save() {
    if (unreadable) {
        if (!changed) {
            return {true, {}};
        }
        if (safe_file::Saved kept = safe_file::back_up(file); !kept) {
            return kept;
        }
        // Cleared once the backup is made, so a retry after a failed write makes no second one; a
        // failed backup returned above with the flag still set.
        unreadable = false;
    }
    return save_options(record, file);
}

}  // namespace option
