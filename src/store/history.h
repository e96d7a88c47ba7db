// Everyone Lystrel has shown: every Load that found players, kept in an SQLite database beside
// the settings ("lystrel-history.sqlite3"), with the meetings, names and accounts derived from
// the Loads for the lookups the notice, the row menu and the Players window make.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "listing.h"
#include "outcome.h"

namespace database {
class Connection;
}

inline const std::filesystem::path HISTORY_FILE{"lystrel-history.sqlite3"};

// The schema of the history's own tables, in PRAGMA user_version; a database of an older one is
// brought up to it, one of a newer one is left alone. (Up to version 5 it also counted the
// tables others keep beside the history; they have versions of their own now.)
inline constexpr int HISTORY_VERSION = 5;

// A player of a Load, as recorded.
struct Sighting {
    std::uint64_t account;
    std::string name;
    std::uint64_t userid;
    std::string connected;
};

// Loads that show an account with the same user id within this many seconds are one meeting.
inline constexpr std::int64_t MEETING_GAP = 12 * 3600;

// What the history says of an account.
struct Met {
    std::size_t times = 0;  // meetings
    std::int64_t first = 0;
    // The latest meeting before the one of the listing shown, when there is one: when, under
    // which name, on which server (empty when the listing did not say).
    std::optional<std::int64_t> before;
    std::string name_before;
    std::string hostname_before;
    // The names it had before its name now, newest first, at most five.
    std::vector<std::string> other_names;
};

// One account of the history, as the Players window lists it.
struct HistoryAccount {
    std::uint64_t account;
    std::string name;  // as last seen
    std::size_t times;
    std::int64_t first;
    std::int64_t last;
    // Every name it had, for a search: newest first.
    std::vector<std::string> names;
    // The server of its latest meeting, when the listing said.
    std::string hostname = {};
};

class History {
  public:
    // Opens the database, making it when there is none. One that is no database, or of a newer
    // schema, is left as it is, and the history is off (`problem` says why; `locked` when
    // another program held it). Waits for another holder a few seconds at most, and every
    // statement stops soon once `cancel` holds.
    explicit History(const std::filesystem::path& file = HISTORY_FILE,
                     const std::atomic<bool>* cancel = nullptr);
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    bool on() const { return db != nullptr; }
    // From now on, statements stop soon once `cancel` holds (none: they run to their end).
    void stop_when(const std::atomic<bool>* cancel);
    const Message& problem() const { return why_off; }
    bool locked() const { return busy_off; }

    // Records a Load, in one transaction: its time, its server and its players (those with an
    // account). On failure nothing of it is kept.
    Outcome record(std::int64_t now, const ServerLines& server,
                   const std::vector<Sighting>& players);

    // The account was seen with `name` at `now` (a change of name the game told of): kept with
    // its other names. Only for an account met before; others are left alone.
    Outcome add_name(std::uint64_t account, const std::string& name, std::int64_t now);

    // What the history says of an account, `recorded` whether the listing shown was recorded
    // (its meeting is then the latest, and not one "before").
    std::optional<Met> met(std::uint64_t account, const std::string& name_now, bool recorded);

    // Everyone met, newest meeting first.
    std::vector<HistoryAccount> everyone();
    // The accounts of `which` that were met, newest meeting first.
    std::vector<HistoryAccount> accounts(const std::vector<std::uint64_t>& which);

    // The connection, for what others keep beside the history (Steam's answers), each in
    // tables of its own that it readies (schema.h); none while the history is off.
    database::Connection* database();
    // The file is written: false when it is only read, and others must write nothing either.
    bool writable() const { return db && writes; }

  private:
    struct Db;
    std::unique_ptr<Db> db;
    Message why_off;
    bool busy_off = false;
    bool writes = false;
};
