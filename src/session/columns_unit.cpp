#include "columns_unit.h"
#include "words.h"

#include <utility>

#include "notice_text.h"
#include "preferences.h"
#include "session.h"

namespace {

bool absent(const std::filesystem::path& file) {
    std::error_code ec;
    return !std::filesystem::exists(file, ec) && !ec;
}

// No file of Lystrel's is there yet: neither the settings nor the choices beyond them.
bool new_user(const std::filesystem::path& folder) {
    return absent(folder / option::FILE) && absent(folder / PREFERENCES_FILE) &&
           absent(folder / OLD_PREFERENCES_FILE);
}

}  // namespace

ColumnsUnit::ColumnsUnit(Session& session)
    : Unit(session),
      first(new_user(folder())),
      file(folder() / option::FILE),
      place(notice().place(Notice::Rank::Problems)) {}

ColumnManager ColumnsUnit::column_set() const {
    ColumnManager columns;
    columns.register_columns(option::make_columns(file.columns()));
    return columns;
}

void ColumnsUnit::start(std::int64_t) {
    if (file.kept_unreadable()) {
        notice().add(place, settings_kept(file.path().u8string()));
    }
    // The settings are saved, as at every column refresh.
    saved(file.save());
}

void ColumnsUnit::pick_up() {
    if (file.pick_up()) {
        changed(COLUMNS);
    }
}

void ColumnsUnit::show_column(std::size_t optional, bool on) {
    saved(file.show_column(optional, on));
}

void ColumnsUnit::add_custom(option::CustomDef def) {
    saved(file.add_custom(std::move(def)));
}

void ColumnsUnit::remove_custom(std::size_t idx, const option::CustomDef& def) {
    saved(file.remove_custom(idx, def));
}

void ColumnsUnit::saved(const Outcome& saved) {
    // A failed save changes nothing on disk; what is in use stays, and the next change tries
    // again.
    notice().add(place, saved ? sentence(words::said(saved.note))
                              : columns_not_saved(words::said(saved.why)));
    changed(COLUMNS | NOTICE);
}
