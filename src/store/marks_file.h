// The user's own marks on players (cheater, suspicious, ... and a note), kept between runs in a
// player list file of the common format, so that they can be shared like any other list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "list_file.h"
#include "list_index.h"
#include "player.h"
#include "safe_file.h"
#include "seeded_hash.h"

inline const std::filesystem::path MARKS_FILE{"lystrel-players.json"};
// The marks rules keep, in the same form, apart from the user's own.
inline const std::filesystem::path RULE_MARKS_FILE{"lystrel-rule-marks.json"};

// The attributes a mark sets from the row menu, with their labels there, in its order.
struct MarkAttribute {
    std::string_view name;
    std::string_view label;
};
inline constexpr MarkAttribute MARK_ATTRIBUTES[] = {
    {CHEATER, "&Cheater"},
    {SUSPICIOUS, "&Suspicious"},
    {EXPLOITER, "&Exploiter"},
    {RACIST, "&Racist"},
};

// A mark a rule keeps on a player: its attributes, and which rules of which files gave it.
struct RuleMark {
    const Player* player;
    std::vector<std::string> attributes;
    std::string note;
};

// The marks file and the marks in use. Every change is saved at once, as the settings are;
// a file there that cannot be read is kept as it is, and backed up before the first save. Each
// change is made to the file as it is on disk at that moment, under a lock beside it, so that
// what another copy of the program saved meanwhile stays.
class MarksFile {
  public:
    // Reads the file; removes what killed saves of it left behind.
    explicit MarksFile(std::filesystem::path path = MARKS_FILE);

    // Takes up what another copy of the program saved since this one last read or wrote the
    // file; true when the marks in use changed.
    bool pick_up();

    // The user's mark on the account, if any.
    const ListEntry* find(std::uint64_t account) const;
    // The mark as the lists' lookup has it: "your marks", with the note.
    std::optional<Listed> listed(std::uint64_t account) const;
    std::size_t count() const { return index.size(); }
    // The accounts marked, in the file's order.
    std::vector<std::uint64_t> marked() const;
    // Why the file could not be read; empty when it could, or is not there.
    const Message& problem() const { return read_problem; }

    // Sets or clears an attribute of the player's mark, recording the name as seen now. A mark
    // left with no attribute and no note is removed.
    Outcome set_attribute(const Player& player, std::string_view attribute, bool on,
                          std::int64_t now);
    // The same for an account not seen now (marked by its ID): its sighting stays as it was.
    Outcome set_attribute(std::uint64_t account, std::string_view attribute, bool on);
    // The note, kept as the first text of the mark's proof; an empty note removes it.
    Outcome set_note(const Player& player, const std::string& note, std::int64_t now);
    Outcome set_note(std::uint64_t account, const std::string& note);
    Outcome unmark(std::uint64_t account);
    // Whether the player's mark has the attributes and the note already.
    bool keeps(const RuleMark& mark) const;
    // Each mark's attributes added and its note set, in one save; none when all are kept.
    Outcome keep(const std::vector<RuleMark>& marks, std::int64_t now);
    // A Load: every marked player in the listing was seen now, under the name it has there.
    // That is written at once when a marked player's name changed, or when the sighting the
    // file holds is more than an hour old; otherwise with the next save.
    Outcome seen(const std::vector<Player>& players, std::int64_t now);
    // The same in two steps: the sightings noted, and whether they are to be written now; then
    // written (with the next save of anything else, else alone).
    bool note_seen(const std::vector<Player>& players, std::int64_t now);
    Outcome write_seen();

    const std::filesystem::path& path() const { return file; }
    // The mark's note: the first text of its proof.
    static std::string_view note_of(const ListEntry& entry);

  private:
    // Reads the file into the marks in use, unless it cannot be read; false then.
    bool load();
    // Reads the file when it changed since it was last read or written here. One that cannot
    // be read now is kept (and backed up before the next save); one that is gone leaves the
    // marks in use as they are.
    bool reread();
    // Under the lock: the file as it is now, the change (false when it changed nothing), the
    // save.
    template <class Change>
    Outcome change(Change apply);
    ListEntry& mark_of(std::uint64_t account);
    ListEntry& mark_of(const Player& player, std::int64_t now);
    // Sets the note of a mark, and drops the mark when it says nothing any more.
    void write_note(ListEntry& mark, const std::string& note);
    // Drops the account's marks.
    bool drop(std::uint64_t account);
    // Drops a mark that says nothing any more.
    void drop_if_empty(std::uint64_t account);
    void reindex();
    Outcome store();

    std::filesystem::path file;
    PlayerList marks;
    SeededMap<std::uint64_t, std::size_t> index;
    // Sightings of a Load not written yet, by account.
    struct Sighting {
        std::string name;
        std::int64_t time;
    };
    SeededMap<std::uint64_t, Sighting> unsaved;
    Message read_problem;
    // What of the file cannot be written back as it was: it is backed up before the next save.
    Message lossy;
    safe_file::Stamp seen_stamp;  // the file as last read or written here
    bool unreadable = false;
};
