/*
 * Keeps the user's marks on accounts in memory and in one player list file, which may also change
 * from outside. Edits go through change(), which locks the file, takes in a newer version, alters
 * the entries in memory and has store() write the whole list back. Lookups use index, a map from
 * account to position in marks.entries, so it must be rebuilt whenever entries move. seen_stamp
 * tells which state of the file was last read or written, and so whether to read it again.
 */
#include "marks.h"

#include <algorithm>
#include <utility>

#include "shown.h"

MarksFile::MarksFile(std::filesystem::path path) : file(std::move(path)) {
    safe_file::remove_stale_temporaries(file);
    load();
}

// True only when new marks were taken in; after a failed read the earlier ones stay in memory.
bool MarksFile::load() {
    std::string text;
    const std::string name = file.filename().u8string();
    switch (safe_file::read(file, text, MAX_LIST_SIZE, &seen_stamp)) {
        case safe_file::Read::Done: {
            ListRead got = read_player_list(text, name, true);
            if (got.list) {
                marks = std::move(*got.list);
                read_problem.clear();
                unreadable = false;
                reindex();
                return true;
            }
            // Needs at least one problem whenever there is no list, as front() of an empty list is
            // undefined.
            read_problem = got.problems.front();
            break;
        }
        case safe_file::Read::TooLarge:
            read_problem = name + " is larger than " + std::to_string(MAX_LIST_SIZE >> 20) + " MiB";
            break;
        case safe_file::Read::Failed:
            read_problem = name + " could not be read";
            break;
        // A missing file sets no problem and leaves unreadable as it was.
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

void MarksFile::reindex() {
    index.clear();
    index.reserve(marks.entries.size());
    for (std::size_t i = 0; i < marks.entries.size(); ++i) {
        // Two marks of one account: the first is the one changed.
        index.try_emplace(marks.entries[i].steamid, i);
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
    Listed listed{&YOUR_MARKS, {}, mark->seen_time, {}, shown::cut(note_of(*mark), shown::NOTE),
                  true};
    for (const std::string& a : mark->attributes) {
        listed.attributes.push_back(shown::cut(a, shown::WORD));
    }
    if (mark->seen_name) {
        listed.seen_name = shown::cut(*mark->seen_name, shown::NAME);
    }
    return listed;
}

// The note is the first proof text. The view points into the entry, so it must not outlive it.
std::string_view MarksFile::note_of(const ListEntry& entry) {
    return entry.proof.empty() ? std::string_view() : std::string_view(entry.proof.front());
}

template <class Change>
safe_file::Saved MarksFile::change(Change apply) {
    const safe_file::Lock lock(file);
    // Rereading under the lock bases the edit on the file's present content, so marks saved by
    // another instance are not overwritten with older ones.
    if (lock) {
        reread();
    }
    // The edit is made in memory even without the lock. False from apply means there is nothing to
    // write, which counts as success.
    if (!apply()) {
        return {true, {}};
    }
    if (!lock) {
        return {false, lock.why()};
    }
    return store();
}

// Adds a mark if the account has none. The reference holds only until an entry is added or
// removed.
ListEntry& MarksFile::mark_of(const Player& player, std::int64_t now) {
    const std::uint64_t account = player.steamid.as_64();
    auto it = index.find(account);
    if (it == index.end()) {
        ListEntry fresh;
        fresh.steamid = account;
        marks.entries.push_back(std::move(fresh));
        it = index.emplace(account, marks.entries.size() - 1).first;
    }
    ListEntry& mark = marks.entries[it->second];
    mark.seen_name = player.name;
    mark.seen_time = now;
    return mark;
}

bool MarksFile::drop(std::uint64_t account) {
    auto& entries = marks.entries;
    const auto before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const ListEntry& e) { return e.steamid == account; }),
                  entries.end());
    if (entries.size() == before) {
        return false;
    }
    // Erasing moved the later entries forward, so their positions in index are out of date.
    reindex();
    return true;
}

void MarksFile::drop_if_empty(std::uint64_t account) {
    const ListEntry* mark = find(account);
    if (mark && mark->attributes.empty() && mark->proof.empty()) {
        drop(account);
    }
}

safe_file::Saved MarksFile::set_attribute(const Player& player, std::string_view attribute, bool on,
                                          std::int64_t now) {
    return change([&] {
        // mark_of() adds an entry even when the attribute is being turned off; the next step
        // removes it if it holds nothing.
        mark_of(player, now).set(attribute, on);
        drop_if_empty(player.steamid.as_64());
        return true;
    });
}

safe_file::Saved MarksFile::set_note(const Player& player, const std::string& note,
                                     std::int64_t now) {
    return change([&] {
        ListEntry& mark = mark_of(player, now);
        // Other proofs stay: with "a" and "b" there, the note "c" leaves "c" and "b".
        if (!mark.proof.empty()) {
            mark.proof.erase(mark.proof.begin());
        }
        if (!note.empty()) {
            mark.proof.insert(mark.proof.begin(), note);
        }
        drop_if_empty(player.steamid.as_64());
        return true;
    });
}

safe_file::Saved MarksFile::unmark(std::uint64_t account) {
    return change([&] { return drop(account); });
}

safe_file::Saved MarksFile::seen(const std::vector<Player>& players, std::int64_t now) {
    return change([&] {
        bool any = false;
        for (const Player& p : players) {
            const auto it = index.find(p.steamid.as_64());
            if (it != index.end()) {
                ListEntry& mark = marks.entries[it->second];
                mark.seen_name = p.name;
                mark.seen_time = now;
                any = true;
            }
        }
        return any;
    });
}

safe_file::Saved MarksFile::store() {
    std::string note;
    // A file that could not be read is backed up before it is replaced. If that fails, nothing is
    // written and the file stays as it is.
    if (unreadable) {
        safe_file::Saved kept = safe_file::back_up(file);
        if (!kept) {
            return kept;
        }
        note = std::move(kept.note);
        unreadable = false;
    }
    safe_file::Saved saved =
        safe_file::replace(file, safe_file::platform_line_ends(write_player_list(marks)));
    if (saved) {
        // Stamped after the write, so that the program's own change does not cause a reread.
        seen_stamp = safe_file::stamp(file);
        saved.note = std::move(note);
    }
    return saved;
}
