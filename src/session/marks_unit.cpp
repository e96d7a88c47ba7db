#include "marks_unit.h"

#include <algorithm>

#include "notice_text.h"
#include "session.h"
#include "shown.h"

MarksUnit::MarksUnit(Session& session)
    : Unit(session), file(folder() / MARKS_FILE), place(notice().place()) {}

void MarksUnit::start(std::int64_t) {
    if (!file.problem().empty()) {
        notice().add(place, marks_kept(file.problem()));
        changed(NOTICE);
    }
}

void MarksUnit::pick_up() {
    if (file.pick_up()) {
        changed(TINTS);
    }
}

void MarksUnit::loaded(const std::shared_ptr<const Shown>& shown) {
    const safe_file::Saved saved = file.seen(shown->players, shown->time);
    notice().add(place, saved ? sentence(saved.note) : marks_not_saved(saved.why));
}

void MarksUnit::look(const Shown& shown, std::vector<RowLook>& rows) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (const ListEntry* mine = file.find(shown.players[i].steamid.as_64())) {
            rows[i].standing = std::max(rows[i].standing, standing_of(mine->attributes));
        }
    }
}

void MarksUnit::describe(const Subject& subject, RowFacts& facts) const {
    const ListEntry* mine = file.find(subject.account);
    for (const MarkAttribute& attribute : MARK_ATTRIBUTES) {
        facts.marked_as.push_back(mine && mine->has(attribute.name));
    }
    facts.marked = mine != nullptr;
    if (mine) {
        facts.note = shown::cut(MarksFile::note_of(*mine), shown::EDIT);
        facts.note_cut = facts.note != MarksFile::note_of(*mine);
    }
}

void MarksUnit::set_mark(const Player& player, std::string_view attribute, bool on,
                         std::int64_t now) {
    saved(file.set_attribute(player, attribute, on, now));
}

void MarksUnit::set_mark(std::uint64_t account, std::string_view attribute, bool on) {
    saved(file.set_attribute(account, attribute, on));
}

void MarksUnit::set_note(const Player& player, const std::string& note, std::int64_t now) {
    if (!note_kept(player.steamid.as_64(), note)) {
        saved(file.set_note(player, note, now));
    }
}

void MarksUnit::set_note(std::uint64_t account, const std::string& note) {
    if (!note_kept(account, note)) {
        saved(file.set_note(account, note));
    }
}

void MarksUnit::unmark(std::uint64_t account) {
    saved(file.unmark(account));
}

bool MarksUnit::note_kept(std::uint64_t account, const std::string& note) const {
    // A note too long to edit whole comes back as it was shown: it stays as it is.
    const ListEntry* mine = file.find(account);
    return mine && note == shown::cut(MarksFile::note_of(*mine), shown::EDIT) &&
           note != MarksFile::note_of(*mine);
}

void MarksUnit::saved(const safe_file::Saved& saved) {
    notice().add(place, saved ? sentence(saved.note) : marks_not_saved(saved.why));
    changed(TINTS | NOTICE | PLAYERS);
}
