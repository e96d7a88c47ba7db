/*
 * Keeps Steam's answers, friend lists and pictures in SQLite tables and turns the rows back into
 * the structs of the Web API code. The tables are built from ordered steps that schema::ready
 * applies, so a ready function has to succeed before the matching keep or kept function is of use.
 * Account rows go in through keep_steam and come out through facts_of, which both readers share. A
 * database error does not leave the keep and kept functions: a failed write is dropped and a
 * failed read gives nothing, as if the answer had never been kept.
 */
#include "steam_cache.h"

#include <algorithm>

#include "database.h"
#include "schema.h"

namespace {

// What Steam's Web API said of each account, and when it was asked.
const char* const STEAM_1 = R"(
CREATE TABLE steam (
  account INTEGER PRIMARY KEY,
  asked INTEGER NOT NULL,
  bans INTEGER NOT NULL,
  vac INTEGER NOT NULL DEFAULT 0,
  game INTEGER NOT NULL DEFAULT 0,
  days INTEGER NOT NULL DEFAULT 0,
  community INTEGER NOT NULL DEFAULT 0,
  profile INTEGER NOT NULL,
  visible INTEGER NOT NULL DEFAULT 1,
  created INTEGER
);
)";

// The names and pictures Steam's profiles show.
const char* const STEAM_2 = R"(
ALTER TABLE steam ADD COLUMN name TEXT NOT NULL DEFAULT '';
ALTER TABLE steam ADD COLUMN avatar_hash TEXT NOT NULL DEFAULT '';
)";

// What the bans and profiles say besides (trade bans, a profile not set up, the picture's
// address), and each player's friends.
const char* const STEAM_3 = R"(
ALTER TABLE steam ADD COLUMN trade INTEGER NOT NULL DEFAULT 0;
ALTER TABLE steam ADD COLUMN set_up INTEGER NOT NULL DEFAULT 1;
ALTER TABLE steam ADD COLUMN avatar TEXT NOT NULL DEFAULT '';
CREATE TABLE friends (
  account INTEGER PRIMARY KEY,
  asked INTEGER NOT NULL,
  hidden INTEGER NOT NULL,
  friends BLOB NOT NULL
);
)";

// The pictures fetched, by their hash.
const char* const PICTURES_1 = R"(
CREATE TABLE pictures (
  hash TEXT PRIMARY KEY,
  fetched INTEGER NOT NULL,
  bytes BLOB NOT NULL
);
)";

// The history's versions 3, 4 and 5 made these tables as the steps above did.
const schema::Part STEAM{"steam", {STEAM_1, STEAM_2, STEAM_3}, {0, 0, 0, 1, 2, 3}};
// The last list goes by the history's version: its entry 5 is 1, so a file at version 5 already
// has PICTURES_1, while one at version 4 has none of it and gets the table made.
const schema::Part PICTURES{"pictures", {PICTURES_1}, {0, 0, 0, 0, 0, 1}};

}  // namespace

bool ready_steam_tables(database::Connection& db, bool read_only) {
    return schema::ready(db, STEAM, read_only);
}

bool ready_picture_tables(database::Connection& db, bool read_only) {
    return schema::ready(db, PICTURES, read_only);
}

// Replacing writes the whole row anew. Facts that hold bans but no profile therefore erase a
// profile kept earlier for the same account, and when an account comes twice in the list the later
// entry stays.
void keep_steam(database::Connection& db, const std::vector<SteamFacts>& facts) {
    try {
        db.transaction([&] {
            for (const SteamFacts& f : facts) {
                database::Statement keep = db.statement(
                    "INSERT OR REPLACE INTO steam (account, asked, bans, vac, game, days, "
                    "community, profile, visible, created, name, avatar_hash, trade, set_up, "
                    "avatar) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                // Defaults fill the columns of a part Steam gave no answer for. The bans and
                // profile columns are 0 then, which is what tells "no answer" from "no bans".
                const Bans b = f.bans.value_or(Bans{});
                const Profile p = f.profile.value_or(Profile{});
                // A missing creation day is written as 0. The trade state is kept as its enum
                // number (Free 0, Probation 1, Banned 2), so reordering the enum would change the
                // meaning of rows already on disk.
                keep.bind(1, database::stored(f.account))
                    .bind(2, f.asked)
                    .bind(3, f.bans ? 1 : 0)
                    .bind(4, b.vac)
                    .bind(5, b.game)
                    .bind(6, b.days_since_last)
                    .bind(7, b.community ? 1 : 0)
                    .bind(8, f.profile ? 1 : 0)
                    .bind(9, p.visible ? 1 : 0)
                    .bind(10, p.created.value_or(0))
                    .bind(11, p.name)
                    .bind(12, p.avatar_hash)
                    .bind(13, static_cast<std::int64_t>(b.trade))
                    .bind(14, p.set_up ? 1 : 0)
                    .bind(15, p.avatar);
                keep.step();
            }
        });
    } catch (const database::Error&) {
        // A cache: what is not kept is asked again.
    }
}

namespace {

// The columns a row of answers is read from, after the account.
#define STEAM_COLUMNS                                                                         \
    "asked, bans, vac, game, days, community, profile, visible, created, name, avatar_hash, " \
    "trade, set_up, avatar"

// `at` is the place of the asked column in the caller's SELECT, and the numbers below count from
// it in the order of STEAM_COLUMNS, so the two must change together. The trade state is number 11:
// column 11 for kept_steam, column 12 for kept_steam_all, where the account comes first. The
// statement must already stand on a row.
SteamFacts facts_of(std::uint64_t account, const database::Statement& read, int at) {
    const auto col = [&](int i) { return read.integer(at + i); };
    SteamFacts f{account, col(0), std::nullopt, std::nullopt};
    if (col(1) != 0) {
        // Any number but 1 and 2 is read as Free.
        const std::int64_t trade = col(11);
        f.bans = Bans{static_cast<int>(col(2)), static_cast<int>(col(3)), static_cast<int>(col(4)),
                      col(5) != 0,
                      trade == 2   ? Trade::Banned
                      : trade == 1 ? Trade::Probation
                                   : Trade::Free};
    }
    // With 0 here the profile stays absent, whatever defaults the other columns hold.
    if (col(6) != 0) {
        Profile p;
        p.visible = col(7) != 0;
        // Undoes the 0 that keep_steam writes for a profile without a creation day.
        if (col(8) > 0) {
            p.created = col(8);
        }
        p.name = read.text(at + 9);
        p.avatar_hash = read.text(at + 10);
        p.set_up = col(12) != 0;
        p.avatar = read.text(at + 13);
        f.profile = p;
    }
    return f;
}

}  // namespace

// No row and a database error look alike to the caller. The age of the answer is not checked here;
// `asked` goes back with it so that it can be held against STEAM_FRESH.
std::optional<SteamFacts> kept_steam(database::Connection& db, std::uint64_t account) {
    try {
        database::Statement read =
            db.statement("SELECT " STEAM_COLUMNS " FROM steam WHERE account = ?");
        read.bind(1, database::stored(account));
        if (!read.step()) {
            return std::nullopt;
        }
        return facts_of(account, read, 0);
    } catch (const database::Error&) {
        return std::nullopt;
    }
}

// All or nothing: an error partway drops the rows already read. The query sets no order, so none
// may be relied on.
std::vector<SteamFacts> kept_steam_all(database::Connection& db) {
    std::vector<SteamFacts> all;
    try {
        database::Statement read = db.statement("SELECT account, " STEAM_COLUMNS " FROM steam");
        while (read.step()) {
            all.push_back(facts_of(database::account_of(read.integer(0)), read, 1));
        }
    } catch (const database::Error&) {
        all.clear();
    }
    return all;
}

namespace {

// A friend list as kept: each account in 8 bytes, least significant first.
std::string packed(const std::vector<std::uint64_t>& accounts) {
    // Shifting, rather than copying memory, gives the same bytes on every machine. Account 258
    // (0x0102) becomes 02 01 and then six zero bytes.
    std::string bytes;
    bytes.reserve(accounts.size() * 8);
    for (const std::uint64_t a : accounts) {
        for (int i = 0; i < 8; ++i) {
            bytes += static_cast<char>((a >> (8 * i)) & 0xFF);
        }
    }
    return bytes;
}

// Undoes packed. The division leaves out an incomplete account at the end (20 bytes give 2
// accounts), and the cap bounds the memory taken for an oversized blob: 41000 bytes would be 5125
// accounts, of which 5000 are read.
std::vector<std::uint64_t> unpacked(const std::string& bytes) {
    std::vector<std::uint64_t> accounts;
    const std::size_t n = std::min(bytes.size() / 8, FRIENDS_AT_MOST);
    accounts.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::uint64_t a = 0;
        for (int i = 0; i < 8; ++i) {
            // A byte such as 0xFF can be -1 as a plain char; as unsigned char it is 255 and fills
            // just its own eight bits.
            a |= std::uint64_t{static_cast<unsigned char>(bytes[8 * k + i])} << (8 * i);
        }
        accounts.push_back(a);
    }
    return accounts;
}

}  // namespace

// The hidden flag is kept beside the list because an empty list alone could not tell a private one
// from a player without friends.
void keep_friends(database::Connection& db, const std::vector<FriendList>& lists) {
    try {
        db.transaction([&] {
            for (const FriendList& l : lists) {
                const std::string bytes = packed(l.friends);
                db.statement(
                      "INSERT OR REPLACE INTO friends (account, asked, hidden, friends) "
                      "VALUES (?, ?, ?, ?)")
                    .bind(1, database::stored(l.account))
                    .bind(2, l.asked)
                    .bind(3, l.hidden ? 1 : 0)
                    .bind_blob(4, bytes)
                    .step();
            }
        });
    } catch (const database::Error&) {
        // A cache: what is not kept is asked again.
    }
}

// Lists come in the order of `accounts`, but an account without a row is skipped, so results must
// be matched by their account field and not by position. An error on one account discards those
// found before it.
std::vector<FriendList> kept_friends(database::Connection& db,
                                     const std::vector<std::uint64_t>& accounts) {
    std::vector<FriendList> found;
    try {
        for (const std::uint64_t a : accounts) {
            database::Statement read =
                db.statement("SELECT asked, hidden, friends FROM friends WHERE account = ?");
            read.bind(1, database::stored(a));
            if (read.step()) {
                found.push_back({a, read.integer(0), read.integer(1) != 0, unpacked(read.blob(2))});
            }
        }
    } catch (const database::Error&) {
        found.clear();
    }
    return found;
}

// A hash already kept gets the new bytes and time. One statement is atomic by itself in SQLite, so
// no transaction is opened.
void keep_picture(database::Connection& db, const std::string& hash, const std::string& bytes,
                  std::int64_t now) {
    try {
        db.statement("INSERT OR REPLACE INTO pictures (hash, fetched, bytes) VALUES (?, ?, ?)")
            .bind(1, hash)
            .bind(2, now)
            .bind_blob(3, bytes)
            .step();
    } catch (const database::Error&) {
        // Fetched again when next shown.
    }
}

// An error falls through to the same empty result as a hash that was never kept.
std::optional<std::string> kept_picture(database::Connection& db, const std::string& hash) {
    try {
        database::Statement read = db.statement("SELECT bytes FROM pictures WHERE hash = ?");
        read.bind(1, hash);
        if (read.step()) {
            return read.blob(0);
        }
    } catch (const database::Error&) {
    }
    return std::nullopt;
}
