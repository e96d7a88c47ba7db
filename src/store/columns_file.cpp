/*
 * Keeps the settings in use in step with a file that other copies of the program may write. A
 * change takes the lock, rereads the file if its stamp moved, applies itself to the record and
 * stores it; save() does the same without a change. The stamp in `seen` tells foreign writes from
 * our own, while `unreadable` and `changed` decide whether the file may be replaced.
 */
#include "columns_file.h"

#include <algorithm>
#include <utility>

#include "file_lock.h"

namespace option {

ColumnsFile::ColumnsFile(std::filesystem::path path) : file(std::move(path)) {
    safe_file::remove_stale_temporaries(file);
    Loaded loaded = load_options(file, &seen);
    record = std::move(loaded.options);
    unreadable = loaded.unreadable;
}

bool ColumnsFile::reread() {
    if (safe_file::stamp(file) == seen) {
        return false;
    }
    Loaded loaded = load_options(file, &seen);
    // The record stays in use, and store() now has to back the file up before writing.
    if (loaded.unreadable) {
        unreadable = true;
        return false;
    }
    if (!seen.exists) {
        return false;
    }
    unreadable = false;
    const bool differs = !(loaded.options == record);
    record = std::move(loaded.options);
    return differs;
}

bool ColumnsFile::pick_up() {
    return reread();
}

template <class Change>
Outcome ColumnsFile::change(Change apply) {
    const safe_file::Lock lock(file);
    if (lock) {
        // Rereading first keeps both edits when another copy has just added a column and this one
        // hides another.
        reread();
    }
    apply(record);
    changed = true;
    if (!lock) {
        return Outcome::failed(lock.why());
    }
    return store();
}

Outcome ColumnsFile::show_column(std::size_t optional, bool on) {
    return change([&](Options& o) { o.show(optional, on); });
}

Outcome ColumnsFile::add_custom(CustomDef def) {
    return change([&](Options& o) { o.columns.custom.push_back(std::move(def)); });
}

Outcome ColumnsFile::remove_custom(std::size_t idx, const CustomDef& def) {
    return change([&](Options& o) {
        auto& custom = o.columns.custom;
        // The index is only a hint: if B was at 1 in [A, B] and another copy removed A, index 1 is
        // out of range and the search finds B at 0.
        auto it = idx < custom.size() && custom[idx] == def
                      ? custom.begin() + static_cast<std::ptrdiff_t>(idx)
                      : std::find(custom.begin(), custom.end(), def);
        if (it != custom.end()) {
            custom.erase(it);
        }
    });
}

Outcome ColumnsFile::save() {
    const safe_file::Lock lock(file);
    if (!lock) {
        return Outcome::failed(lock.why());
    }
    reread();
    return store();
}

// Callers hold the lock, so no copy that honours it writes between the backup, the save and the
// new stamp.
Outcome ColumnsFile::store() {
    Message note;
    if (unreadable) {
        if (!changed) {
            return Outcome::done();
        }
        Outcome kept = safe_file::back_up(file);
        // Without a backup nothing is written, and `unreadable` stays set so that the next save
        // tries the backup again.
        if (!kept) {
            return kept;
        }
        note = kept.note;
        unreadable = false;
    }
    Outcome saved = save_options(record, file);
    if (saved) {
        // Stamping our own write keeps the next reread() from taking it for another copy's.
        seen = safe_file::stamp(file);
        saved.note = std::move(note);
    }
    return saved;
}

}  // namespace option
