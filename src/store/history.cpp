#include "history.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <tuple>
#include <utility>

#include <sqlite3.h>

#include "database.h"
#include "schema.h"
#include "seeded_hash.h"

namespace fs = std::filesystem;

namespace {

// Version 1: the Loads and their players, as they were recorded.
const char* const SCHEMA_1 = R"(
CREATE TABLE loads (
  id INTEGER PRIMARY KEY,
  time INTEGER NOT NULL,
  hostname TEXT NOT NULL DEFAULT '',
  map TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT ''
);
CREATE TABLE sightings (
  load INTEGER NOT NULL REFERENCES loads(id),
  account INTEGER NOT NULL,
  name TEXT NOT NULL,
  userid INTEGER NOT NULL,
  connected TEXT NOT NULL
);
PRAGMA user_version = 1;
)";

// Version 2: what the lookups need, derived from the sightings: the meetings (one per
// connection), the names each account had, and one row per account.
const char* const SCHEMA_2 = R"(
CREATE TABLE meetings (
  id INTEGER PRIMARY KEY,
  account INTEGER NOT NULL,
  userid INTEGER NOT NULL,
  first INTEGER NOT NULL,
  last INTEGER NOT NULL,
  load INTEGER NOT NULL REFERENCES loads(id),
  name TEXT NOT NULL
);
CREATE INDEX meetings_of_account ON meetings (account, last);
ALTER TABLE sightings ADD COLUMN meeting INTEGER REFERENCES meetings(id);
CREATE TABLE names (
  account INTEGER NOT NULL,
  name TEXT NOT NULL,
  last INTEGER NOT NULL,
  PRIMARY KEY (account, name)
) WITHOUT ROWID;
CREATE TABLE accounts (
  account INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  meetings INTEGER NOT NULL,
  first INTEGER NOT NULL,
  last INTEGER NOT NULL
);
)";

// Version 4: each account's latest Load, for the server it was last met on. (Versions 3 and 5
// made the tables of what others keep beside the history: those are theirs now, each with a
// version of its own, in schema.h's parts.)
const char* const SCHEMA_4 = R"(
ALTER TABLE accounts ADD COLUMN load INTEGER NOT NULL DEFAULT 0;
UPDATE accounts SET load = COALESCE((SELECT m.load FROM meetings m WHERE m.account = accounts.account
                                     ORDER BY m.last DESC, m.id DESC LIMIT 1), 0);
PRAGMA user_version = 4;
)";

// Version 5: nothing more of the history's own. An older Lystrel reads a file of it, and finds
// beside it the tables of others once they have readied them.
const char* const SCHEMA_5 = "PRAGMA user_version = 5";
// The history's last step sets its version.
static_assert(HISTORY_VERSION == 5);

using database::account_of;
using database::Error;
using database::stored;

}  // namespace

// The connection, and what the Loads and the version upgrades write.
struct History::Db : database::Connection {
    // A player seen at a Load: the meeting it belongs to (the latest of its account, when that
    // is of the same user id and within the gap; else a new one), and what follows from it.
    void add(std::int64_t load, std::int64_t now, const Sighting& p) {
        const std::int64_t account = stored(p.account);
        const auto userid = static_cast<std::int64_t>(p.userid);
        std::int64_t meeting = 0;
        {
            database::Statement latest = statement(
                "SELECT id, userid, last FROM meetings WHERE account = ? "
                "ORDER BY last DESC, id DESC LIMIT 1");
            latest.bind(1, account);
            if (latest.step() && latest.integer(1) == userid &&
                now - latest.integer(2) <= MEETING_GAP) {
                meeting = latest.integer(0);
            }
        }
        const bool fresh = meeting == 0;
        if (fresh) {
            statement(
                "INSERT INTO meetings (account, userid, first, last, load, name) "
                "VALUES (?, ?, ?, ?, ?, ?)")
                .bind(1, account)
                .bind(2, userid)
                .bind(3, now)
                .bind(4, now)
                .bind(5, load)
                .bind(6, p.name)
                .step();
            meeting = last_insert();
        } else {
            statement("UPDATE meetings SET last = ?, load = ?, name = ? WHERE id = ?")
                .bind(1, now)
                .bind(2, load)
                .bind(3, p.name)
                .bind(4, meeting)
                .step();
        }
        named(p.account, p.name, now);
        statement(
            "INSERT INTO accounts (account, name, meetings, first, last) VALUES (?, ?, 1, ?, ?) "
            "ON CONFLICT (account) DO UPDATE SET name = excluded.name, "
            "meetings = meetings + ?, first = min(first, excluded.first), "
            "last = max(last, excluded.last)")
            .bind(1, account)
            .bind(2, p.name)
            .bind(3, now)
            .bind(4, now)
            .bind(5, fresh ? 1 : 0)
            .step();
    }

    // The account had this name at `now`.
    void named(std::uint64_t account, const std::string& name, std::int64_t now) {
        statement(
            "INSERT INTO names (account, name, last) VALUES (?, ?, ?) "
            "ON CONFLICT (account, name) DO UPDATE SET last = excluded.last")
            .bind(1, stored(account))
            .bind(2, name)
            .bind(3, now)
            .step();
    }

    // Version 1 to 2: the meetings, names and accounts, from the sightings in the order of
    // their Loads.
    void migrate_1_to_2() {
        exec(SCHEMA_2);
        std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t, Sighting>> seen;
        {
            database::Statement all = statement(
                "SELECT s.rowid, l.id, l.time, s.account, s.name, s.userid, s.connected "
                "FROM sightings s JOIN loads l ON l.id = s.load ORDER BY l.time, l.id, s.rowid");
            while (all.step()) {
                seen.emplace_back(
                    all.integer(0), all.integer(1), all.integer(2),
                    Sighting{account_of(all.integer(3)), all.text(4),
                             static_cast<std::uint64_t>(all.integer(5)), all.text(6)});
            }
        }
        for (const auto& [rowid, load, time, p] : seen) {
            add(load, time, p);
            statement(
                "UPDATE sightings SET meeting = (SELECT id FROM meetings WHERE account = ? "
                "ORDER BY last DESC, id DESC LIMIT 1) WHERE rowid = ?")
                .bind(1, stored(p.account))
                .bind(2, rowid)
                .step();
        }
        exec("PRAGMA user_version = 2");
    }
};

namespace {

// A file whose permission bits grant no write is used, and not written: as read-only as a
// file can be, also to an administrator, who may write to anything.
bool read_only(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    constexpr fs::perms WRITE =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return !ec && fs::exists(st) && (st.permissions() & WRITE) == fs::perms::none;
}

}  // namespace

namespace {

// "file:<path>?immutable=1": the file opened as one no one changes meanwhile.
std::string immutable_uri(const fs::path& file) {
    std::string uri = "file:";
    for (const char c : file.generic_u8string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char HEX[] = "0123456789ABCDEF";
            uri += '%';
            uri += HEX[static_cast<unsigned char>(c) >> 4];
            uri += HEX[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// SQLite's files beside a file that may be written again (-wal, -shm), left by an earlier
// reading of it while it could not be: writable as the file is.
void writable_beside(const fs::path& file) {
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path beside = file;
        beside += suffix;
        std::error_code ec;
        if (fs::is_regular_file(beside, ec) && read_only(beside)) {
            fs::permissions(beside, fs::perms::owner_write, fs::perm_options::add, ec);
        }
    }
}

bool newest_first(const HistoryAccount& x, const HistoryAccount& y) {
    return x.last != y.last ? x.last > y.last : x.account < y.account;
}

}  // namespace

// How long a statement waits for another program holding the file.
constexpr int WAIT_FOR_HOLDER_MS = 5000;

History::History(const fs::path& file, const std::atomic<bool>* cancel) {
    auto opened = std::make_unique<Db>();
    const std::string name = file.filename().u8string();
    const bool only_read = read_only(file);
    // A file that may not be written is opened as one that cannot change, so that SQLite makes
    // none of its files beside it: they would take the file's mode, and keep the history from
    // being written once the file may be again.
    const int flags = (only_read ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                 : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_FULLMUTEX;
    if (!only_read) {
        writable_beside(file);
    }
    Message why;
    if (!opened->open(only_read ? immutable_uri(file) : file.u8string(), flags, &why)) {
        why_off = Message(Code::HistoryNotOpened, {name, std::move(why)});
        return;
    }
    // A second copy of the program waits its turn rather than failing.
    opened->wait_when_busy(WAIT_FOR_HOLDER_MS, cancel);
    opened->stop_when(cancel);
    int version = 0;
    // Two copies starting at once on a new file: the one that loses the race to switch the
    // journal or make the tables may be told "busy" at once, not after a wait; it tries again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        try {
            // Nothing is written before the file is known to be a database of a version this
            // program knows: the first look reads its header alone.
            {
                database::Statement v = opened->statement("PRAGMA user_version");
                v.step();
                version = static_cast<int>(v.integer(0));
            }
            if (version > HISTORY_VERSION) {
                why_off = Message(Code::HistoryOfNewer, {name, version});
                return;
            }
            if (!read_only(file)) {
                opened->exec("PRAGMA journal_mode = WAL");
                opened->exec("PRAGMA synchronous = NORMAL");
            }
            opened->exec("PRAGMA foreign_keys = ON");
            if (version < HISTORY_VERSION && !read_only(file)) {
                opened->transaction([&] {
                    // Another copy may have brought it up meanwhile: the version under the lock.
                    database::Statement v = opened->statement("PRAGMA user_version");
                    v.step();
                    const std::int64_t now = v.integer(0);
                    // The tables others keep here were made by the steps of this version:
                    // noted for them before the version moves on.
                    schema::note_before_parts(*opened);
                    if (now == 0) {
                        opened->exec(SCHEMA_1);
                    }
                    if (now < 2) {
                        opened->migrate_1_to_2();
                    }
                    if (now < 4) {
                        opened->exec(SCHEMA_4);
                    }
                    if (now < 5) {
                        opened->exec(SCHEMA_5);
                    }
                });
            }
            break;
        } catch (const Error& e) {
            if (e.busy && std::chrono::steady_clock::now() < deadline && !(cancel && *cancel)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            busy_off = e.busy;
            why_off = Message(Code::HistoryNotRead, {name, e.why});
            return;
        }
    }
    writes = !only_read;
    db = std::move(opened);
}

History::~History() = default;

void History::stop_when(const std::atomic<bool>* cancel) {
    if (db) {
        db->wait_when_busy(WAIT_FOR_HOLDER_MS, cancel);
        db->stop_when(cancel);
    }
}

Outcome History::record(std::int64_t now, const ServerLines& server,
                        const std::vector<Sighting>& players) {
    if (!db) {
        return Outcome::failed(why_off);
    }
    // One meeting for each account in a game, however many lines the listing gives it (a
    // player who rejoined before the old line went): its newest connection's line, the highest
    // user id, stands for it, and every name it used is kept.
    std::vector<const Sighting*> met;
    SeededMap<std::uint64_t, std::size_t> at;
    for (const Sighting& p : players) {
        const auto [it, added] = at.emplace(p.account, met.size());
        if (added) {
            met.push_back(&p);
        } else if (p.userid > met[it->second]->userid) {
            met[it->second] = &p;
        }
    }
    try {
        db->transaction([&] {
            db->statement("INSERT INTO loads (time, hostname, map, address) VALUES (?, ?, ?, ?)")
                .bind(1, now)
                .bind(2, server.hostname)
                .bind(3, server.map)
                .bind(4, server.address)
                .step();
            const std::int64_t load = db->last_insert();
            for (const Sighting* m : met) {
                const Sighting& p = *m;
                db->add(load, now, p);
                db->statement("UPDATE accounts SET load = ? WHERE account = ?")
                    .bind(1, load)
                    .bind(2, stored(p.account))
                    .step();
                db->statement(
                      "INSERT INTO sightings (load, account, name, userid, connected, meeting) "
                      "VALUES (?, ?, ?, ?, ?, (SELECT id FROM meetings WHERE account = ? ORDER "
                      "BY last DESC, id DESC LIMIT 1))")
                    .bind(1, load)
                    .bind(2, stored(p.account))
                    .bind(3, p.name)
                    .bind(4, static_cast<std::int64_t>(p.userid))
                    .bind(5, p.connected)
                    .bind(6, stored(p.account))
                    .step();
            }
            for (const Sighting& p : players) {
                if (met[at.find(p.account)->second] != &p) {
                    db->named(p.account, p.name, now);
                }
            }
        });
    } catch (const Error& e) {
        return Outcome::failed(e.why, e.busy);
    }
    return Outcome::done();
}

Outcome History::add_name(std::uint64_t account, const std::string& name, std::int64_t now) {
    if (!db) {
        return Outcome::failed(why_off);
    }
    try {
        db->transaction([&] {
            database::Statement known = db->statement("SELECT 1 FROM accounts WHERE account = ?");
            known.bind(1, stored(account));
            if (known.step()) {
                db->named(account, name, now);
            }
        });
    } catch (const Error& e) {
        return Outcome::failed(e.why, e.busy);
    }
    return Outcome::done();
}

std::optional<Met> History::met(std::uint64_t account, const std::string& name_now, bool recorded) {
    if (!db) {
        return std::nullopt;
    }
    try {
        Met met;
        {
            database::Statement a =
                db->statement("SELECT meetings, first FROM accounts WHERE account = ?");
            a.bind(1, stored(account));
            if (!a.step()) {
                return std::nullopt;
            }
            met.times = static_cast<std::size_t>(a.integer(0));
            met.first = a.integer(1);
        }
        {
            database::Statement before = db->statement(
                "SELECT m.last, m.name, l.hostname FROM meetings m JOIN loads l ON l.id = m.load "
                "WHERE m.account = ? ORDER BY m.last DESC, m.id DESC LIMIT 1 OFFSET ?");
            before.bind(1, stored(account)).bind(2, recorded ? 1 : 0);
            if (before.step()) {
                met.before = before.integer(0);
                met.name_before = before.text(1);
                met.hostname_before = before.text(2);
            }
        }
        database::Statement names = db->statement(
            "SELECT name FROM names WHERE account = ? AND name != ? ORDER BY last DESC LIMIT 5");
        names.bind(1, stored(account)).bind(2, name_now);
        while (names.step()) {
            met.other_names.push_back(names.text(0));
        }
        return met;
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::vector<HistoryAccount> History::everyone() {
    std::vector<HistoryAccount> all;
    if (!db) {
        return all;
    }
    try {
        // Both tables in account order, joined as they come; sorting here costs less than
        // SQLite's sorter on 100,000 accounts.
        {
            database::Statement accounts = db->statement(
                "SELECT account, name, meetings, first, last, load FROM accounts ORDER BY "
                "account");
            // The servers of the Loads, a few thousand where the accounts are a hundred thousand.
            SeededMap<std::int64_t, std::string> hostnames;
            {
                database::Statement loads =
                    db->statement("SELECT id, hostname FROM loads WHERE hostname != ''");
                while (loads.step()) {
                    hostnames.emplace(loads.integer(0), loads.text(1));
                }
            }
            while (accounts.step()) {
                const auto server = hostnames.find(accounts.integer(5));
                all.push_back({account_of(accounts.integer(0)),
                               accounts.text(1),
                               static_cast<std::size_t>(accounts.integer(2)),
                               accounts.integer(3),
                               accounts.integer(4),
                               {},
                               server == hostnames.end() ? std::string() : server->second});
            }
        }
        std::vector<std::pair<std::int64_t, std::string>> names_of;
        const auto add_names = [&names_of](HistoryAccount& a) {
            std::stable_sort(names_of.begin(), names_of.end(),
                             [](const auto& x, const auto& y) { return x.first > y.first; });
            for (auto& n : names_of) {
                a.names.push_back(std::move(n.second));
            }
            names_of.clear();
        };
        database::Statement names =
            db->statement("SELECT account, name, last FROM names ORDER BY account");
        std::size_t at = 0;
        while (names.step()) {
            // SQLite's order: the accounts as signed numbers.
            const std::int64_t account = names.integer(0);
            while (at < all.size() && stored(all[at].account) < account) {
                add_names(all[at++]);
            }
            if (at < all.size() && stored(all[at].account) == account) {
                names_of.emplace_back(names.integer(2), names.text(1));
            }
        }
        if (at < all.size()) {
            add_names(all[at]);
        }
        std::sort(all.begin(), all.end(), newest_first);
    } catch (const Error&) {
        all.clear();
    }
    return all;
}

std::vector<HistoryAccount> History::accounts(const std::vector<std::uint64_t>& which) {
    std::vector<HistoryAccount> found;
    if (!db) {
        return found;
    }
    try {
        for (const std::uint64_t a : which) {
            database::Statement account = db->statement(
                "SELECT a.name, a.meetings, a.first, a.last, l.hostname FROM accounts a "
                "LEFT JOIN loads l ON l.id = a.load WHERE a.account = ?");
            account.bind(1, stored(a));
            if (!account.step()) {
                continue;
            }
            HistoryAccount h{a,
                             account.text(0),
                             static_cast<std::size_t>(account.integer(1)),
                             account.integer(2),
                             account.integer(3),
                             {},
                             account.text(4)};
            database::Statement names =
                db->statement("SELECT name FROM names WHERE account = ? ORDER BY last DESC");
            names.bind(1, stored(a));
            while (names.step()) {
                h.names.push_back(names.text(0));
            }
            found.push_back(std::move(h));
        }
        std::sort(found.begin(), found.end(), newest_first);
    } catch (const Error&) {
        found.clear();
    }
    return found;
}

database::Connection* History::database() {
    return db.get();
}
