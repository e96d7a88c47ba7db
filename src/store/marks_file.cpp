/*
 * Keeps the user's marks in memory as a list with an index from account to position, and writes
 * them back to their file. An edit runs as a callback inside change, which locks the file, loads
 * it again if its stamp differs, applies the edit, merges the sightings waiting in unsaved and
 * calls store. Lookups go through the index, so an append or erase must leave it in step with the
 * entries. Sightings taken by note_seen wait in memory until an edit or write_seen carries them to
 * the file.
 */
#include "marks_file.h"

#include <algorithm>
#include <utility>

#include "file_lock.h"
#include "legible.h"

MarksFile::MarksFile(std::filesystem::path path) : file(std::move(path)) {
    safe_file::remove_stale_temporaries(file);
    load();
}

// Returns true only when the marks were replaced by what the file holds. Otherwise the marks in
// memory stay as they were; for a file that is there but could not be read, unreadable makes store
// back it up before writing over it.
bool MarksFile::load() {
    std::string text;
    const std::string name = file.filename().u8string();
    switch (safe_file::read(file, text, MAX_LIST_SIZE, &seen_stamp)) {
        case safe_file::Read::Done: {
            ListRead got = read_player_list(text, name, true);
            if (got.list) {
                marks = std::move(*got.list);
                read_problem = {};
                lossy = std::move(got.lossy);
                unreadable = false;
                reindex();
                return true;
            }
            read_problem = got.problems.front();
            break;
        }
        case safe_file::Read::TooLarge:
            read_problem = Message(Code::FileOverMiB, {name, MAX_LIST_SIZE >> 20});
            break;
        case safe_file::Read::Failed:
            read_problem = Message(Code::FileNotRead, {name});
            break;
        case safe_file::Read::Missing:
        case safe_file::Read::NotAFile:
            seen_stamp = {};
            return false;
    }
    unreadable = true;
    return false;
}

bool MarksFile::reread() {
    if (safe_file::stamp(file) == seen_stamp) {
        return false;
    }
    return load();
}

bool MarksFile::pick_up() {
    return reread();
}

// Holds positions, not pointers, since an append may move the entries in memory. An erase shifts
// the positions, so drop runs this again.
void MarksFile::reindex() {
    index.clear();
    index.reserve(marks.entries.size());
    for (std::size_t i = 0; i < marks.entries.size(); ++i) {
        // Two marks of one account: the first is the one changed. An entry that could not be
        // read marks nobody.
        if (marks.entries[i].steamid != 0) {
            index.try_emplace(marks.entries[i].steamid, i);
        }
    }
}

const ListEntry* MarksFile::find(std::uint64_t account) const {
    const auto it = index.find(account);
    return it == index.end() ? nullptr : &marks.entries[it->second];
}

std::optional<Listed> MarksFile::listed(std::uint64_t account) const {
    const ListEntry* mark = find(account);
    if (!mark) {
        return std::nullopt;
    }
    // Not the whole entry: what the file keeps of it beside is no business of the lookup, and
    // its texts as they are shown.
    Listed listed{&YOUR_MARKS, {}, mark->seen_time, {}, legible::cut(note_of(*mark), legible::NOTE),
                  true};
    for (const std::string& a : mark->attributes) {
        listed.attributes.push_back(legible::cut(a, legible::WORD));
    }
    if (mark->seen_name) {
        listed.seen_name = legible::cut(*mark->seen_name, legible::NAME);
    }
    return listed;
}

// The note is the entry's first proof. The view points into that entry, so it must not be used
// once the proof changes or the entry goes.
std::string_view MarksFile::note_of(const ListEntry& entry) {
    return entry.proof.empty() ? std::string_view() : std::string_view(entry.proof.front());
}

template <class Change>
Outcome MarksFile::change(Change apply) {
    // Taken before the reread and held until store has returned, so that another holder of the
    // lock cannot write in between and have its changes overwritten.
    const safe_file::Lock lock(file);
    if (lock) {
        reread();
    }
    // The edit must look its entry up by account in here: the reread may have replaced the
    // entries, and a reference from before it would dangle. It runs without the lock too, so an
    // edit that finds nothing to do succeeds even then.
    if (!apply()) {
        return Outcome::done();
    }
    if (!lock) {
        return Outcome::failed(lock.why());
    }
    // The sightings not written yet go with it.
    for (auto& [account, sighting] : unsaved) {
        if (const auto it = index.find(account); it != index.end()) {
            ListEntry& mark = marks.entries[it->second];
            // The reread may have brought in a later sighting, which stays: with 500 in the mark,
            // a waiting 400 is passed over and a waiting 500 is taken.
            if (mark.seen_time.value_or(0) <= sighting.time) {
                mark.seen_name = std::move(sighting.name);
                mark.seen_time = sighting.time;
            }
        }
    }
    unsaved.clear();
    return store();
}

std::vector<std::uint64_t> MarksFile::marked() const {
    std::vector<std::uint64_t> accounts;
    accounts.reserve(index.size());
    for (std::size_t i = 0; i < marks.entries.size(); ++i) {
        // An account's first mark is the one that counts.
        const std::uint64_t account = marks.entries[i].steamid;
        // The index has every account but 0, so at finds it. With one account at positions 2 and 5
        // the index holds 2, and 5 is passed over.
        if (account != 0 && index.at(account) == i) {
            accounts.push_back(account);
        }
    }
    return accounts;
}

ListEntry& MarksFile::mark_of(std::uint64_t account) {
    auto it = index.find(account);
    if (it == index.end()) {
        ListEntry fresh;
        fresh.steamid = account;
        marks.entries.push_back(std::move(fresh));
        it = index.emplace(account, marks.entries.size() - 1).first;
    }
    return marks.entries[it->second];
}

ListEntry& MarksFile::mark_of(const Player& player, std::int64_t now) {
    ListEntry& mark = mark_of(player.steamid.as_64());
    mark.seen_name = player.name;
    mark.seen_time = now;
    return mark;
}

bool MarksFile::drop(std::uint64_t account) {
    auto& entries = marks.entries;
    const auto before = entries.size();
    // Takes out the account's later duplicates too, or the next one would become its mark after
    // the reindex.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const ListEntry& e) { return e.steamid == account; }),
                  entries.end());
    if (entries.size() == before) {
        return false;
    }
    reindex();
    return true;
}

// A sighting alone does not keep a mark.
void MarksFile::drop_if_empty(std::uint64_t account) {
    const ListEntry* mark = find(account);
    if (mark && mark->attributes.empty() && mark->proof.empty()) {
        drop(account);
    }
}

Outcome MarksFile::set_attribute(const Player& player, std::string_view attribute, bool on,
                                 std::int64_t now) {
    return change([&] {
        mark_of(player, now).set(attribute, on);
        drop_if_empty(player.steamid.as_64());
        return true;
    });
}

Outcome MarksFile::set_attribute(std::uint64_t account, std::string_view attribute, bool on) {
    return change([&] {
        mark_of(account).set(attribute, on);
        drop_if_empty(account);
        return true;
    });
}

void MarksFile::write_note(ListEntry& mark, const std::string& note) {
    if (!mark.proof.empty()) {
        mark.proof.erase(mark.proof.begin());
    }
    if (!note.empty()) {
        mark.proof.insert(mark.proof.begin(), note);
    }
    // Must come last: it may erase the entry, and the reference is no good after that.
    drop_if_empty(mark.steamid);
}

Outcome MarksFile::set_note(const Player& player, const std::string& note, std::int64_t now) {
    return change([&] {
        write_note(mark_of(player, now), note);
        return true;
    });
}

Outcome MarksFile::set_note(std::uint64_t account, const std::string& note) {
    return change([&] {
        write_note(mark_of(account), note);
        return true;
    });
}

// Attributes the mark has beyond the wanted ones do not matter, but the note must be equal.
bool MarksFile::keeps(const RuleMark& mark) const {
    const ListEntry* kept = find(mark.player->steamid.as_64());
    return kept && note_of(*kept) == mark.note &&
           std::all_of(mark.attributes.begin(), mark.attributes.end(),
                       [kept](const std::string& a) { return kept->has(a); });
}

Outcome MarksFile::keep(const std::vector<RuleMark>& wanted, std::int64_t now) {
    return change([&] {
        bool any = false;
        for (const RuleMark& w : wanted) {
            // Checked after the reread and after the marks made earlier in this loop, so the same
            // mark wanted twice is made once. When nothing is new the callback returns false and
            // the file is not written.
            if (keeps(w)) {
                continue;
            }
            ListEntry& mark = mark_of(*w.player, now);
            if (!mark.proof.empty()) {
                mark.proof.erase(mark.proof.begin());
            }
            mark.proof.insert(mark.proof.begin(), w.note);
            for (const std::string& attribute : w.attributes) {
                mark.set(attribute, true);
            }
            any = true;
        }
        return any;
    });
}

Outcome MarksFile::unmark(std::uint64_t account) {
    return change([&] { return drop(account); });
}

Outcome MarksFile::seen(const std::vector<Player>& players, std::int64_t now) {
    return note_seen(players, now) ? write_seen() : Outcome::done();
}

Outcome MarksFile::write_seen() {
    // There is nothing to edit: returning true is what makes change merge the waiting sightings
    // and store them.
    return change([] { return true; });
}

bool MarksFile::note_seen(const std::vector<Player>& players, std::int64_t now) {
    constexpr std::int64_t HOUR = 3600;
    bool write = false;
    SeededSet<std::uint64_t> once;
    for (const Player& p : players) {
        const auto it = index.find(p.steamid.as_64());
        // An account twice in one listing is seen under its first name: two names would take
        // turns on the file at every Load.
        if (it == index.end() || !once.insert(p.steamid.as_64()).second) {
            continue;
        }
        const ListEntry& mark = marks.entries[it->second];
        // Compared with the mark, not with the waiting sighting, so that sightings left waiting do
        // not put the write off. With the same name and a last time of 10000, a write is not yet
        // due at 13600 but is at 13601.
        write =
            write || mark.seen_name != p.name || !mark.seen_time || now - *mark.seen_time > HOUR;
        unsaved[p.steamid.as_64()] = {p.name, now};
    }
    return write;
}

Outcome MarksFile::store() {
    // Never larger than the cap, which it could not be read within again: a line an entry, or
    // when that is too large all on one line (with no line end after it), or not at all.
    std::string text = write_player_list(marks);
    if (safe_file::platform_line_ends(text).size() > MAX_LIST_SIZE) {
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    }
    text = safe_file::platform_line_ends(std::move(text));
    if (text.size() > MAX_LIST_SIZE) {
        return Outcome::failed(Message(Code::MarksTooLarge, {MAX_LIST_SIZE >> 20}));
    }
    Message note;
    if (unreadable || !lossy.empty()) {
        std::filesystem::path aside;
        // Comes before the replace, and a failure here ends the store before the new text is
        // written. The flags are cleared once it is done, so later stores make no further backup
        // until a load sets them again.
        Outcome kept = safe_file::back_up(file, &aside);
        if (!kept) {
            return kept;
        }
        note = kept.note;
        if (!lossy.empty() && !aside.empty()) {
            note = Message(Code::ListKeptAside,
                           {file.filename().u8string(), lossy, aside.filename().u8string()});
        }
        unreadable = false;
        lossy = {};
    }
    Outcome saved = safe_file::replace(file, text);
    if (saved) {
        // Remembers the stamp of this object's own write, so that the next reread does not load it
        // back.
        seen_stamp = safe_file::stamp(file);
        saved.note = std::move(note);
    }
    return saved;
}
