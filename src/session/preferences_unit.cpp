/*
 * Keeps one preferences object and turns the state of its file, at start and after each save, into
 * lines at a single place in the notice.
 */
#include "preferences_unit.h"
#include "words.h"

#include "notice_text.h"
#include "session.h"

PreferencesUnit::PreferencesUnit(Session& session)
    : Unit(session),
      file(folder() / PREFERENCES_FILE),
      place(notice().place(Notice::Rank::Problems)) {}

// The reference is to the unit's own object, so a later pick-up or change shows through it.
const Preferences& PreferencesUnit::preferences() {
    file.pick_up();
    return file;
}

void PreferencesUnit::start(std::int64_t) {
    const std::string name = file.path().filename().u8string();
    if (!file.moved_from().empty()) {
        notice().add(place, preferences_moved(file.moved_from(), name));
    }
    if (!file.problem().empty()) {
        notice().add(place, online_unreadable(words::said(file.problem())));
    }
    // Readable by others matters only while the file holds a key; without one, nothing is said.
    if (!file.steam_api_key().empty() && file.others_can_read()) {
        notice().add(place, online_readable(name));
    }
    changed(NOTICE);
}

void PreferencesUnit::pick_up() {
    file.pick_up();
}

// `others_could` was read before the save, so comparing it with the file now shows whether this
// save closed it to others.
void PreferencesUnit::said(const Outcome& saved, bool others_could) {
    notice().add(place, saved ? sentence(words::said(saved.note))
                              : online_not_saved(words::said(saved.why)));
    // A file that holds the key is the user's alone: said when it is made so.
    if (saved && others_could && !file.others_can_read()) {
        notice().add(place, online_made_private(file.path().filename().u8string()));
    }
    changed(NOTICE);
}
