#include "marks_unit.h"
#include "words.h"

#include <algorithm>
#include <utility>

#include "legible.h"
#include "notice_text.h"
#include "row_text.h"
#include "session.h"

MarksUnit::MarksUnit(Session& session)
    : Unit(session),
      file(folder() / MARKS_FILE),
      by_rules(folder() / RULE_MARKS_FILE),
      unmarked(folder() / RULE_UNMARKS_FILE),
      saves(jobs()),
      place(notice().place(Notice::Rank::Problems)) {}

void MarksUnit::start(std::int64_t) {
    if (!file.problem().empty()) {
        notice().add(place, marks_kept(words::said(file.problem())));
        changed(NOTICE);
    }
    if (!by_rules.problem().empty()) {
        notice().add(place, rule_marks_kept(words::said(by_rules.problem())));
        changed(NOTICE);
    }
}

void MarksUnit::pick_up() {
    // Both files, whatever the first says.
    const bool mine = file.pick_up();
    unmarked.pick_up();
    if (by_rules.pick_up() || mine) {
        changed(TINTS);
    }
}

void MarksUnit::loaded(const std::shared_ptr<const OnScreen>& shown) {
    const Outcome mine = file.seen(shown->players, shown->time);
    notice().add(place,
                 mine ? sentence(words::said(mine.note)) : marks_not_saved(words::said(mine.why)));
    // The players the rules marked were seen: written beside the window, with what the rules
    // keep of this Load, in one save.
    seen_now = shown;
}

void MarksUnit::look(const OnScreen& shown, std::vector<RowLook>& rows) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint64_t account = shown.players[i].steamid.as_64();
        for (const MarksFile* f : {&file, &by_rules}) {
            if (const ListEntry* mark = f->find(account)) {
                rows[i].standing = std::max(rows[i].standing, standing_of(mark->attributes));
                rows[i].alarm = true;
                rows[i].cheater = rows[i].cheater || cheater_or_bot(mark->attributes);
            }
        }
    }
}

void MarksUnit::describe(const Subject& subject, RowFacts& facts) const {
    const ListEntry* mine = file.find(subject.account);
    for (const MarkAttribute& attribute : MARK_ATTRIBUTES) {
        facts.marked_as.push_back(mine && mine->has(attribute.name));
    }
    const ListEntry* kept = by_rules.find(subject.account);
    facts.marked = mine != nullptr || kept != nullptr;
    if (mine) {
        facts.note = legible::cut(MarksFile::note_of(*mine), legible::EDIT);
        facts.note_cut = facts.note != MarksFile::note_of(*mine);
    }
    if (kept) {
        facts.lines.push_back(rule_mark_line(*kept));
    }
}

namespace {

// A mark on its way to the file, as the save beside the window has it: its own player.
struct Keeping {
    Player player;
    std::vector<std::string> attributes;
    std::string note;
};

std::string key_of(std::uint64_t account, const std::string& note) {
    return std::to_string(account) + '\x1f' + note;
}

}  // namespace

void MarksUnit::keep_rule_marks(const std::vector<RuleMark>& marks, std::int64_t now) {
    // What the user removed stays removed, while the same rules mark the player.
    std::vector<Keeping> wanted;
    std::vector<std::string> keys;
    for (const RuleMark& m : marks) {
        const std::uint64_t account = m.player->steamid.as_64();
        std::string key = key_of(account, m.note);
        if (!by_rules.keeps(m) && !unmarked.removed(account, m.note) &&
            on_the_way.count(key) == 0) {
            wanted.push_back({*m.player, m.attributes, m.note});
            on_the_way.insert(key);
            keys.push_back(std::move(key));
        }
    }
    std::shared_ptr<const OnScreen> seen = std::exchange(seen_now, nullptr);
    if (wanted.empty() && !seen) {
        return;
    }
    beside(
        [removed_file = folder() / RULE_UNMARKS_FILE, wanted = std::move(wanted), now,
         seen](MarksFile& kept) {
            const bool due = seen && kept.note_seen(seen->players, seen->time);
            // What the user removed meanwhile stays removed.
            const RuleUnmarks removed(removed_file);
            std::vector<RuleMark> marks;
            for (const Keeping& k : wanted) {
                if (!removed.removed(k.player.steamid.as_64(), k.note)) {
                    marks.push_back({&k.player, k.attributes, k.note});
                }
            }
            // The sightings go with the marks' save; alone when there is none and they are due.
            const safe_file::Stamp before = safe_file::stamp(kept.path());
            Outcome saved = kept.keep(marks, now);
            if (saved && due && safe_file::stamp(kept.path()) == before) {
                saved = kept.write_seen();
            }
            return saved;
        },
        std::move(keys));
}

void MarksUnit::beside(std::function<Outcome(MarksFile&)> apply, std::vector<std::string> keys) {
    // The lane's own copy of the file takes the change, and saves it as it is on disk; when it
    // wrote, the marks in use take its place.
    saves.add([this, worker = worker, path = by_rules.path(), apply = std::move(apply),
               keys = std::move(keys)](const Jobs::Job& job) {
        if (!*worker) {
            worker->emplace(path);
        }
        const safe_file::Stamp before = safe_file::stamp(path);
        const Outcome saved = apply(**worker);
        std::shared_ptr<MarksFile> written;
        if (safe_file::stamp(path) != before) {
            written = std::make_shared<MarksFile>(**worker);
        }
        job.hand([this, written, saved, keys] {
            if (written) {
                by_rules = std::move(*written);
            }
            for (const std::string& key : keys) {
                on_the_way.erase(key);
            }
            if (written || !saved) {
                this->saved(saved, true);
            }
        });
    });
}

void MarksUnit::take_rule_mark(std::uint64_t account, const std::vector<std::string>& attributes) {
    bool taken = false;
    Outcome saved = Outcome::done();
    for (const std::string& attribute : attributes) {
        const ListEntry* kept = by_rules.find(account);
        if (saved && kept && kept->has(attribute)) {
            saved = by_rules.set_attribute(account, attribute, false);
            taken = true;
        }
    }
    // A kept mark left with no attribute says nothing any more.
    const ListEntry* kept = by_rules.find(account);
    if (saved && kept && kept->attributes.empty()) {
        saved = by_rules.unmark(account);
        taken = true;
    }
    if (taken) {
        this->saved(saved, true);
    }
}

void MarksUnit::set_mark(const Player& player, std::string_view attribute, bool on,
                         std::int64_t now) {
    forget_unmark(player.steamid.as_64());
    saved(file.set_attribute(player, attribute, on, now));
}

void MarksUnit::set_mark(std::uint64_t account, std::string_view attribute, bool on) {
    forget_unmark(account);
    saved(file.set_attribute(account, attribute, on));
}

void MarksUnit::forget_unmark(std::uint64_t account) {
    // The user marks the player: the rules may mark them again.
    if (unmarked.has(account)) {
        saved(unmarked.set(account, {}), true);
    }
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
    const Outcome mine = file.unmark(account);
    const ListEntry* kept = by_rules.find(account);
    if (!kept || !mine) {
        saved(mine);
        return;
    }
    // Removed, it stays removed: the rules that gave it do not give it again.
    const Outcome noted = unmarked.set(account, std::string(MarksFile::note_of(*kept)));
    saved(noted ? by_rules.unmark(account) : noted, true);
}

bool MarksUnit::note_kept(std::uint64_t account, const std::string& note) const {
    // A note too long to edit whole comes back as it was shown: it stays as it is.
    const ListEntry* mine = file.find(account);
    return mine && note == legible::cut(MarksFile::note_of(*mine), legible::EDIT) &&
           note != MarksFile::note_of(*mine);
}

void MarksUnit::saved(const Outcome& saved, bool of_rules) {
    notice().add(place, saved      ? sentence(words::said(saved.note))
                        : of_rules ? rule_marks_not_saved(words::said(saved.why))
                                   : marks_not_saved(words::said(saved.why)));
    changed(TINTS | NOTICE | PLAYERS);
}
