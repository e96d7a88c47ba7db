// The history's file as Lystrel wrote it while PRAGMA user_version counted every table of it,
// Steam's answers and the pictures too: each version's statements as they were, and what a
// user's file of that version held. Every account here is made up.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sqlite3.h>

namespace old_history {

// Step i brought a file from version i to i + 1, each followed by rows of what it made.
inline const char* const STEPS[] = {
    R"(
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
INSERT INTO loads VALUES (1, 1765800000, 'Test Server #3', 'pl_upward', '192.0.2.7:27015');
INSERT INTO sightings VALUES (1, 76561197960265739, 'Scout Main', 412, '00:01'),
  (1, 76561197960265740, 'Private', 5, '00:01');
)",
    R"(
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
PRAGMA user_version = 2;
INSERT INTO meetings VALUES (1, 76561197960265739, 412, 1765800000, 1765800000, 1, 'Scout Main'),
  (2, 76561197960265740, 5, 1765800000, 1765800000, 1, 'Private');
UPDATE sightings SET meeting = (SELECT id FROM meetings m WHERE m.account = sightings.account);
INSERT INTO names VALUES (76561197960265739, 'Scout Main', 1765800000),
  (76561197960265740, 'Private', 1765800000);
INSERT INTO accounts VALUES (76561197960265739, 'Scout Main', 1, 1765800000, 1765800000),
  (76561197960265740, 'Private', 1, 1765800000, 1765800000);
)",
    R"(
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
PRAGMA user_version = 3;
INSERT INTO steam (account, asked, bans, vac, game, days, community, profile, visible, created)
  VALUES (76561197960265739, 1765800000, 1, 2, 1, 120, 0, 1, 1, 1511827200),
  (76561197960265740, 1765800000, 0, 0, 0, 0, 0, 1, 0, NULL);
)",
    R"(
ALTER TABLE accounts ADD COLUMN load INTEGER NOT NULL DEFAULT 0;
ALTER TABLE steam ADD COLUMN name TEXT NOT NULL DEFAULT '';
ALTER TABLE steam ADD COLUMN avatar_hash TEXT NOT NULL DEFAULT '';
UPDATE accounts SET load = COALESCE((SELECT m.load FROM meetings m WHERE m.account = accounts.account
                                     ORDER BY m.last DESC, m.id DESC LIMIT 1), 0);
PRAGMA user_version = 4;
UPDATE steam SET name = 'Scout Main', avatar_hash = '0123456789abcdef0123456789abcdef01234567'
  WHERE account = 76561197960265739;
)",
    R"(
ALTER TABLE steam ADD COLUMN trade INTEGER NOT NULL DEFAULT 0;
ALTER TABLE steam ADD COLUMN set_up INTEGER NOT NULL DEFAULT 1;
ALTER TABLE steam ADD COLUMN avatar TEXT NOT NULL DEFAULT '';
CREATE TABLE friends (
  account INTEGER PRIMARY KEY,
  asked INTEGER NOT NULL,
  hidden INTEGER NOT NULL,
  friends BLOB NOT NULL
);
CREATE TABLE pictures (
  hash TEXT PRIMARY KEY,
  fetched INTEGER NOT NULL,
  bytes BLOB NOT NULL
);
PRAGMA user_version = 5;
UPDATE steam SET trade = 1, set_up = 0, avatar = 'https://avatars.example.com/a.jpg'
  WHERE account = 76561197960265739;
INSERT INTO friends VALUES (76561197960265739, 1765800000, 0, X'0C00000001001001'),
  (76561197960265740, 1765800000, 1, X'');
INSERT INTO pictures VALUES ('ab', 1765800000, X'FFD80078');
)",
};

// A file of `version` (1 to 5) as Lystrel then made it, in the journal it then left behind.
inline void make(const std::filesystem::path& file, int version) {
    // Version 3 runs the first three steps and ends with user_version at 3, because each step sets
    // the number itself. The version must not exceed the number of steps, since it is used as an
    // index bound without a check.
    sqlite3* raw = nullptr;
    // SQLite takes file names in UTF-8 on every system, hence u8string. The file is created if it
    // is not there; it should be new, as the first step's CREATE TABLE fails where the table
    // exists. ASSERT_EQ returns from the function on failure, which is why it returns void, and
    // the calling test goes on.
    ASSERT_EQ(sqlite3_open(file.u8string().c_str(), &raw), SQLITE_OK);
    // The order cannot change: later steps alter and read what earlier ones made. Step 4, for
    // example, fills the new load column of accounts from the meetings that step 2 inserted, so
    // both accounts get load 1.
    for (int step = 0; step < version; ++step) {
        // Declared inside the loop so that each step starts with no message and cannot report or
        // free the one before.
        char* why = nullptr;
        // One call runs all statements of a step in turn and stops at the first that fails.
        // EXPECT_EQ is used so that a failure still reaches the free and the close below. The
        // number reported, step + 1, is also the version the step leads to.
        EXPECT_EQ(sqlite3_exec(raw, STEPS[step], nullptr, nullptr, &why), SQLITE_OK)
            << (why ? why : "") << " in step " << step + 1;
        // The message is allocated by SQLite and has to go back to its own allocator. After a step
        // that succeeded it is null, which sqlite3_free accepts.
        sqlite3_free(why);
    }
    // Closed before returning, so that the program under test opens the file with no other
    // connection on it.
    sqlite3_close(raw);
}

// The one value of a query on the file, as text; "" when there is none.
inline std::string single(const std::filesystem::path& file, const char* sql) {
    sqlite3* raw = nullptr;
    std::string value;
    // Opened for reading only, so a query cannot change the file under test, and a missing file is
    // not created but gives "".
    if (sqlite3_open_v2(file.u8string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // Stays null if the statement cannot be prepared, and finalizing null does nothing, so one
        // finalize serves both outcomes.
        sqlite3_stmt* s = nullptr;
        // The conditions are tried in order and the first that fails leaves the value empty. SQL
        // that does not prepare, a result without rows and a NULL in the first column therefore
        // all give "", which a caller cannot tell apart.
        if (sqlite3_prepare_v2(raw, sql, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0)) {
            // The text is copied here because SQLite's pointer is valid only until the statement
            // is stepped or finalized. Numbers arrive converted: a version of 5 is read as "5".
            // Only the first column of the first row is used.
            value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    // Outside the condition, because SQLite usually hands back a connection even when opening
    // fails, and that one has to be closed too.
    sqlite3_close(raw);
    return value;
}

}  // namespace old_history
