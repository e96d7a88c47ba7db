// The history of every Load: meetings, names, an account's age, and a database that is never
// lost or harmed, whatever happens to it. Every account here is made up.
#include "history.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <sqlite3.h>

#include "account_age.h"
#include "database.h"
#include "files.h"
#include "old_history.h"
#include "schema.h"
#include "steam_cache.h"

namespace fs = std::filesystem;

namespace {

// Base time in seconds; the tests place their Loads by adding offsets to it. The version 1 SQL
// below writes the same value as a literal (and DAY + HOUR as 1765803600), so changing it here
// alone breaks that test's check of the first meeting.
constexpr std::int64_t DAY = 1765800000;
constexpr std::int64_t HOUR = 3600;
// The 64-bit form is 76561197960265728 plus the account number: 76561197960265728 + 123456 =
// 76561197960389184. The tests make other accounts by adding to it.
constexpr std::uint64_t SCOUT = 76561197960389184;  // [U:1:123456]

// The address is from a range reserved for documentation, so it belongs to no real server.
const ServerLines SERVER{"Test Server #3", "pl_upward", "192.0.2.7:27015"};

// Only the user id and the name vary: account and connected time stay the same, so a new meeting
// in these tests comes from the user id or from the time of the Load.
Sighting scout(std::uint64_t userid, const char* name = "Scout Main") {
    return {SCOUT, name, userid, "05:32"};
}

// The folder `dir` comes from files::Folder. Tests that go through several cases empty and remake
// it themselves, so that no case sees the database of the one before.
class Histories : public files::Folder {
  protected:
    // The same file name stands as a literal in the expected problems and folder listings below;
    // they have to change together.
    fs::path db() const { return dir / "lystrel-history.sqlite3"; }
};

// A Load joins the latest meeting when the user id is the same and the time between is short
// enough; otherwise it starts a new one. The cases pin both conditions, one at a time.
TEST_F(Histories, AMeetingIsOneConnection) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int64_t, std::uint64_t>> loads;  // time, user id
        std::size_t meetings;
    };
    // In the first case the last Load is 12 hours after the first and 11 after the one before it,
    // and still counts as the same meeting. In the last case all three Loads lie within 2 hours,
    // yet make 3 meetings: user id 412 is compared with the latest meeting (413), not with any
    // earlier one.
    const Case cases[] = {
        {"the same user id within 12 hours", {{0, 412}, {HOUR, 412}, {12 * HOUR, 412}}, 1},
        {"a new user id", {{0, 412}, {HOUR, 413}}, 2},
        {"after 13 hours", {{0, 412}, {13 * HOUR, 412}}, 2},
        {"back to an earlier user id", {{0, 412}, {HOUR, 413}, {2 * HOUR, 412}}, 3},
    };
    for (const Case& c : cases) {
        // The History of the case before is closed by now, as it ended with the loop's body, so
        // its file can be removed.
        fs::remove_all(dir);
        fs::create_directories(dir);
        History history(db());
        ASSERT_TRUE(history.on()) << history.problem();
        for (const auto& [time, userid] : c.loads) {
            ASSERT_EQ(history.record(DAY + time, SERVER, {scout(userid)}).why, Message()) << c.what;
        }
        // Checked before the next line reads through the optional: an account never met gives
        // none.
        ASSERT_TRUE(history.met(SCOUT, "Scout Main", true)) << c.what;
        EXPECT_EQ(history.met(SCOUT, "Scout Main", true)->times, c.meetings) << c.what;
    }
}

// Eight Loads make eight meetings: one at DAY, six more 13 hours apart (the last at DAY + 78
// hours), and one at DAY + 100 hours. Each has a name of its own, so the limits on names can be
// seen too.
TEST_F(Histories, SaysWhenAndWhereAndUnderWhichNames) {
    History history(db());
    ASSERT_EQ(history.record(DAY, SERVER, {scout(7, "Sniper")}).why, Message());
    // The user id stays 7, so it is the 13 hours between Loads that makes each a new meeting. The
    // empty header leaves these Loads without a hostname.
    for (int i = 1; i <= 6; ++i) {
        ASSERT_EQ(
            history
                .record(DAY + i * 13 * HOUR, {}, {scout(7, ("Name " + std::to_string(i)).c_str())})
                .why,
            Message());
    }
    ASSERT_EQ(history.record(DAY + 100 * HOUR, ServerLines{"Later", "", ""}, {scout(9)}).why,
              Message());
    // With `true` the latest meeting is taken as the one going on now, and the `before` fields
    // tell of the one ahead of it: DAY + 78 hours, not DAY + 100. With `false`, as in later tests,
    // they tell of the latest meeting itself. `times` counts every meeting either way.
    const auto met = history.met(SCOUT, "Scout Main", true);
    ASSERT_TRUE(met);
    EXPECT_EQ(met->times, 8u);
    EXPECT_EQ(met->first, DAY);
    EXPECT_EQ(met->before, DAY + 6 * 13 * HOUR);
    EXPECT_EQ(met->name_before, "Name 6");
    EXPECT_EQ(met->hostname_before, "");  // that listing had no header
    // Newest first, at most five, not the name now.
    EXPECT_EQ(met->other_names,
              (std::vector<std::string>{"Name 6", "Name 5", "Name 4", "Name 3", "Name 2"}));
    // An account never met.
    EXPECT_FALSE(history.met(SCOUT + 1, "x", true));

    const std::vector<HistoryAccount> everyone = history.everyone();
    ASSERT_EQ(everyone.size(), 1u);
    EXPECT_EQ(everyone[0].name, "Scout Main");
    // Here nothing is cut off or left out: "Sniper", "Name 1" to "Name 6" and the name now are all
    // listed, newest first, where met() stops at five and skips the name now.
    EXPECT_EQ(everyone[0].names.size(), 8u);
    EXPECT_EQ(everyone[0].names.front(), "Scout Main");

    // A clock set back: the first and last meetings stay in their order.
    ASSERT_EQ(history.record(DAY - 1000 * HOUR, SERVER, {scout(9)}).why, Message());
    // The Load just recorded is the newest row but has the earliest time, so it must move `first`
    // back and must not become a `last` that lies before it.
    const HistoryAccount after = history.everyone().at(0);
    EXPECT_EQ(after.first, DAY - 1000 * HOUR);
    EXPECT_LE(after.first, after.last);
}

TEST(AccountAge, FromTheFirstAccountNumberOfEachMonth) {
    const auto& table = month_starts();
    // From 2003-10 through 2025-07, both counted, there are 262 months. A longer table changes
    // this number and the last cases below.
    ASSERT_EQ(table.size(), 262u);
    EXPECT_EQ(table.front().month, "2003-10");
    const auto before = [](const char* month) { return Message(Code::AccountMadeBefore, {month}); };
    const auto about = [](const char* month) { return Message(Code::AccountMadeAbout, {month}); };
    const auto after = [](const char* month) { return Message(Code::AccountMadeAfter, {month}); };
    // The numbers stand in pairs on both sides of a border: 2207561 is still 2003-10 and 2207562
    // already 2003-11. Below the first border and above the last one, only "before" or "after" can
    // be said, up to the largest 32-bit number.
    const struct {
        std::uint32_t id;
        Message made;
    } cases[] = {
        {1, before("2003-10")},
        {1366022, before("2003-10")},
        {1366023, about("2003-10")},  // the first month's first account
        {2207561, about("2003-10")},
        {2207562, about("2003-11")},
        // Numbers jumped between 2017-12 and 2018-01: the gap is all 2017-12.
        {489363781, about("2017-12")},
        {700000000, about("2017-12")},
        {841615680, about("2017-12")},
        {841615681, about("2018-01")},
        {1911250007, about("2025-07")},
        {1911250008, after("2025-07")},
        {4294967295u, after("2025-07")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(account_made(c.id), c.made) << c.id;
    }
    // No account has the number 0, so it gets an empty message rather than "before" the first
    // month.
    EXPECT_EQ(account_made(0), Message());
    // Of the four lines one row is left: the header is no row, "bad" has no number, and 4 does not
    // rise above the 5 before it. Numbers that fell would break the search for the month a number
    // lies in. The lines end in CR LF, which must not spoil the number.
    EXPECT_EQ(
        read_month_starts("month,first_account_id\r\n2003-10,5\r\nbad\r\n2003-11,4\r\n").size(),
        1u);
}

TEST_F(Histories, AFileThatIsNoDatabaseIsKeptAsItIs) {
    // The text must not be empty: SQLite takes an empty file for a new database and would write
    // into it.
    const std::string text = "not a database, but someone's notes\n" + std::string(5000, 'x');
    files::write(db(), text);
    History history(db());
    EXPECT_FALSE(history.on());
    EXPECT_EQ(
        history.problem(),
        Message(Code::HistoryNotRead, {"lystrel-history.sqlite3",
                                       Message(Code::DatabaseSaid, {"file is not a database"})}));
    // With the history off, record() gives a reason instead of writing; the two checks after it
    // show that the notes kept every byte and that no journal or second file was made.
    EXPECT_NE(history.record(DAY, SERVER, {scout(7)}).why, Message());
    EXPECT_EQ(files::read(db()), text);
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel-history.sqlite3"});
}

TEST_F(Histories, ANewerVersionIsLeftAlone) {
    {
        // The block closes the history before the file is opened again below: SQLite changes the
        // journal mode away from a write-ahead log only when no other connection has the file
        // open.
        History history(db());
        ASSERT_EQ(history.record(DAY, SERVER, {scout(7)}).why, Message());
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db().u8string().c_str(), &raw), SQLITE_OK);
    // With the journal mode DELETE, nothing is left in a write-ahead log beside the file, so the
    // bytes of the one file are the whole database and can be compared before and after. The
    // version is one above what this program knows.
    const std::string newer = "PRAGMA journal_mode = DELETE; PRAGMA user_version = " +
                              std::to_string(HISTORY_VERSION + 1);
    ASSERT_EQ(sqlite3_exec(raw, newer.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // Read after the raw connection is closed, so that its own changes are part of what must stay
    // the same.
    const std::string before = files::read(db());
    History history(db());
    EXPECT_FALSE(history.on());
    EXPECT_EQ(history.problem(),
              Message(Code::HistoryOfNewer, {"lystrel-history.sqlite3", HISTORY_VERSION + 1}));
    // Even opening and refusing the file must not change a byte, such as the journal mode in its
    // header.
    EXPECT_EQ(files::read(db()), before);
}

// The file is written by hand with plain SQL, so the test does not depend on the code it checks.
TEST_F(Histories, AVersion1DatabaseIsBroughtUp) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db().u8string().c_str(), &raw), SQLITE_OK);
    // Loads 1 and 2 are an hour apart with user id 7; Load 3 comes 96400 seconds (almost 27 hours)
    // after the second, with user id 9. This version stores no meetings, so bringing it up has to
    // work them out from the sightings: two, not three.
    const std::string v1 = R"(
        CREATE TABLE loads (id INTEGER PRIMARY KEY, time INTEGER NOT NULL,
          hostname TEXT NOT NULL DEFAULT '', map TEXT NOT NULL DEFAULT '',
          address TEXT NOT NULL DEFAULT '');
        CREATE TABLE sightings (load INTEGER NOT NULL REFERENCES loads(id),
          account INTEGER NOT NULL, name TEXT NOT NULL, userid INTEGER NOT NULL,
          connected TEXT NOT NULL);
        INSERT INTO loads VALUES (1, 1765800000, 'First', '', ''), (2, 1765803600, '', '', ''),
          (3, 1765900000, 'Third', '', '');
        INSERT INTO sightings VALUES (1, 76561197960389184, 'Old', 7, '00:01'),
          (2, 76561197960389184, 'Old', 7, '01:01'), (3, 76561197960389184, 'New', 9, '00:02');
        PRAGMA user_version = 1;)";
    ASSERT_EQ(sqlite3_exec(raw, v1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    // Opening is what brings the file up; no other call is needed before reading.
    History history(db());
    ASSERT_TRUE(history.on()) << history.problem();
    // `false`, as no Load of the present has been recorded: the third Load counts as an earlier
    // meeting, and its hostname is the one expected below.
    const auto met = history.met(SCOUT, "New", false);
    ASSERT_TRUE(met);
    EXPECT_EQ(met->times, 2u);  // the first two Loads are one meeting
    EXPECT_EQ(met->first, DAY);
    EXPECT_EQ(met->other_names, std::vector<std::string>{"Old"});
    EXPECT_EQ(met->hostname_before, "Third");
    // The Players window's rows know the server of each account's latest meeting.
    ASSERT_EQ(history.everyone().size(), 1u);
    EXPECT_EQ(history.everyone()[0].hostname, "Third");
    // And it records on.
    EXPECT_EQ(history.record(DAY + 200000, SERVER, {scout(9)}).why, Message());
    // The user id is still 9, but 100000 seconds (over 27 hours) have passed since Load 3, so this
    // is a third meeting.
    EXPECT_EQ(history.met(SCOUT, "Scout Main", true)->times, 3u);
    // The hostname kept for the account has to follow each new meeting, both in the list of
    // everyone and in the lookup by account.
    EXPECT_EQ(history.everyone()[0].hostname, SERVER.hostname);
    EXPECT_EQ(history.accounts({SCOUT})[0].hostname, SERVER.hostname);
}

TEST_F(Histories, AReadOnlyFileIsReadAndNotWritten) {
    {
        History history(db());
        ASSERT_EQ(history.record(DAY, SERVER, {scout(7)}).why, Message());
    }
    // The bits hold back an ordinary user only; run as root, the file would still be writable and
    // the checks below would fail.
    fs::permissions(db(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        History history(db());
        ASSERT_TRUE(history.on()) << history.problem();
        EXPECT_EQ(history.met(SCOUT, "Scout Main", false)->times, 1u);
        // The reason carries SQLite's own words, so this text is tied to the library. The count
        // after it shows that the refused Load left no trace.
        EXPECT_EQ(history.record(DAY + HOUR, SERVER, {scout(8)}).why,
                  Message(Code::DatabaseSaid, {"attempt to write a readonly database"}));
        EXPECT_EQ(history.met(SCOUT, "Scout Main", false)->times, 1u);
        // Nothing is made beside it: a file SQLite made now would take its mode, and keep the
        // history from being written once it may be again.
        EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel-history.sqlite3"});
    }
    fs::permissions(db(), fs::perms::owner_write, fs::perm_options::add);
    // Opened anew, as the connection above was made while the file could only be read. User id 8
    // differs from 7, so the Load that failed before now counts as the second meeting.
    History history(db());
    EXPECT_EQ(history.record(DAY + HOUR, SERVER, {scout(8)}).why, Message());
    EXPECT_EQ(history.met(SCOUT, "Scout Main", true)->times, 2u);
}

#ifndef _WIN32
// Two copies of the program recording at once: each waits for the other's turn, and no Load of
// either is lost.
TEST_F(Histories, TwoCopiesAtOnceLoseNoLoad) {
    // A child reports its failures as its exit status, of which only the low 8 bits arrive. At
    // most 200 fit; with 256 Loads, all of them failing would look like 0.
    constexpr int LOADS = 200;
    pid_t children[2];
    for (int copy = 0; copy < 2; ++copy) {
        // Forked before this process opens any History: an SQLite connection must not be carried
        // over into a child.
        children[copy] = ::fork();
        ASSERT_GE(children[copy], 0);
        // The child opens its own connection and leaves by _exit, so it never returns into the
        // test framework, where it would run the rest of the tests a second time.
        if (children[copy] == 0) {
            History history(db());
            int failed = 0;
            for (int i = 0; i < LOADS; ++i) {
                // Adds 1 for each Load that gives a reason. The user id is `i` and so changes with
                // every Load: although they are a second apart, each is a meeting of its own, and
                // the meetings can be counted as Loads at the end. Each copy records its own
                // account.
                failed += !history
                               .record(DAY + i, SERVER,
                                       {{SCOUT + 1 + static_cast<std::uint64_t>(copy), "Copy",
                                         static_cast<std::uint64_t>(i), "00:01"}})
                               .why.empty();
            }
            ::_exit(failed);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Both parts are needed: a child ended by a signal has no exit status to look at.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    History history(db());
    for (std::uint64_t copy = 0; copy < 2; ++copy) {
        // A Load that was reported as recorded but overwritten by the other copy would show here,
        // as the children would still have ended with 0.
        EXPECT_EQ(history.met(SCOUT + 1 + copy, "Copy", true)->times,
                  static_cast<std::size_t>(LOADS));
    }
}

// Killed at any moment, a copy leaves the database whole: each Load all there or not at all.
TEST_F(Histories, AKillAtAnyMomentLeavesItWhole) {
    // The query at the end of the test has this number as a literal 24.
    constexpr std::size_t PLAYERS = 24;
    // A fixed seed gives the same delays in each run; where in a write the kill lands still
    // varies.
    std::mt19937 random(20261215);
    int kills = 0;
    for (int round = 0; round < 40; ++round) {
        // Through this pipe the child tells that its first Load has been recorded, so the kill
        // hits a process that is busy writing, not one still starting.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Each round opens the file that the killed child before it left behind, so recovering
            // from the last kill is tested as well.
            History history(db());
            std::vector<Sighting> players;
            for (std::size_t p = 0; p < PLAYERS; ++p) {
                players.push_back({SCOUT + p, "Player " + std::to_string(p), p, "00:01"});
            }
            // Has no end: only the kill below stops the child. The times of the rounds start
            // 1000000 seconds apart.
            for (std::int64_t i = 0;; ++i) {
                history.record(DAY + round * 1000000 + i, SERVER, players).why;
                if (i == 0) {
                    const char one = 1;
                    (void)!::write(ready[1], &one, 1);
                }
            }
        }
        ::close(ready[1]);
        char got = 0;
        // This process has closed its own writing end, so if the child dies early the read ends
        // with 0 and the test fails instead of waiting forever.
        ASSERT_EQ(::read(ready[0], &got, 1), 1);
        ::close(ready[0]);
        // Up to 15 milliseconds, so that the kills fall at different points of a transaction.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Counts a child only if a signal ended it; one that had crashed out with an exit status
        // would leave the sum below 40.
        kills += WIFSIGNALED(status);
    }
    EXPECT_EQ(kills, 40);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db().u8string().c_str(), &raw), SQLITE_OK);
    // The value is copied before the statement is finalized, because the text belongs to the
    // statement and is gone with it.
    auto single = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw, sql, -1, &s, nullptr), SQLITE_OK) << sql;
        EXPECT_EQ(sqlite3_step(s), SQLITE_ROW) << sql;
        std::string value(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return value;
    };
    EXPECT_EQ(single("PRAGMA integrity_check"), "ok");
    // Each of the 40 rounds waits for one Load, which gives 40; more than that shows that children
    // were recording when they were killed.
    EXPECT_GT(std::stoi(single("SELECT count(*) FROM loads")), 40);
    // Every Load has all its players.
    EXPECT_EQ(single("SELECT count(*) FROM loads WHERE (SELECT count(*) FROM sightings WHERE "
                     "load = loads.id) != 24"),
              "0");
    sqlite3_close(raw);
}
#endif

}  // namespace

// What Steam said is kept per account, a part it did not answer left out, and read back after
// the database was opened again.
TEST_F(Histories, SteamAnswersAreKept) {
    {
        History history(db());
        // Two accounts for the two shapes of an answer: this one has every part, the next has no
        // bans at all and a profile that is not visible and has no creation time. "Not answered"
        // must stay different from "no bans".
        SteamFacts banned{
            76561197960265739ULL, DAY, Bans{2, 1, 120, false, Trade::Probation},
            Profile{true, 1511827200, "Scout Main", "0123456789abcdef0123456789abcdef01234567",
                    "https://avatars.example.com/a.jpg", false}};
        SteamFacts unanswered{76561197960265740ULL, DAY, std::nullopt,
                              Profile{false, std::nullopt, {}, {}, {}, true}};
        // The tables have to be there before anything is kept in them; `false` says that they may
        // be written.
        ASSERT_TRUE(ready_steam_tables(*history.database(), false));
        ASSERT_TRUE(ready_picture_tables(*history.database(), false));
        keep_steam(*history.database(), {banned, unanswered});
        // The second friend, 1 << 60, is far above the usual account ids, so a list that kept
        // fewer bits would be noticed. The second list is hidden, which is not the same as empty.
        keep_friends(*history.database(),
                     {{76561197960265739ULL, DAY, false, {76561197960265740ULL, 1ULL << 60}},
                      {76561197960265740ULL, DAY, true, {}}});
        // The bytes have a NUL in the middle, so the length is given: without it the string would
        // end there, and a picture stored as text could be cut off unseen.
        keep_picture(*history.database(), "ab", std::string("\xFF\xD8\0x", 4), DAY);
    }
    History history(db());
    const std::optional<SteamFacts> banned = kept_steam(*history.database(), 76561197960265739ULL);
    ASSERT_TRUE(banned && banned->bans && banned->profile);
    EXPECT_EQ(banned->asked, DAY);
    EXPECT_EQ(banned->bans->vac, 2);
    EXPECT_EQ(banned->bans->days_since_last, 120);
    EXPECT_EQ(banned->profile->created, 1511827200);
    EXPECT_EQ(banned->profile->name, "Scout Main");
    EXPECT_EQ(banned->profile->avatar_hash, "0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(banned->bans->trade, Trade::Probation);
    EXPECT_FALSE(banned->profile->set_up);
    EXPECT_EQ(banned->profile->avatar, "https://avatars.example.com/a.jpg");
    // Three accounts are asked for and two lists come back, in the order asked; account 7 was
    // never kept and is left out rather than given an empty list.
    const std::vector<FriendList> lists =
        kept_friends(*history.database(), {76561197960265739ULL, 76561197960265740ULL, 7});
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].friends, (std::vector<std::uint64_t>{76561197960265740ULL, 1ULL << 60}));
    EXPECT_TRUE(lists[1].hidden);
    EXPECT_EQ(kept_picture(*history.database(), "ab"), std::string("\xFF\xD8\0x", 4));
    EXPECT_FALSE(kept_picture(*history.database(), "cd"));
    const std::optional<SteamFacts> other = kept_steam(*history.database(), 76561197960265740ULL);
    ASSERT_TRUE(other && other->profile);
    EXPECT_FALSE(other->bans);
    EXPECT_FALSE(other->profile->visible);
    EXPECT_FALSE(kept_steam(*history.database(), 76561197960265741ULL));
}

// A part of a database of its own: its steps run once each, in their order, from the version the
// file had before the parts kept their own.
TEST_F(Histories, APartRunsEachStepOnce) {
    // The last list gives, for each old version of the whole file, how many of this part's steps
    // it already had: at version 4 the value is 1, below that 0. A part's version is the number of
    // its steps that have been run.
    const schema::Part notes{"notes",
                             {"CREATE TABLE notes (text TEXT)",
                              "ALTER TABLE notes ADD COLUMN time INTEGER NOT NULL DEFAULT 0"},
                             {0, 0, 0, 0, 1}};
    const auto opened = [this](database::Connection& c) {
        ASSERT_TRUE(c.open(db().u8string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
    };
    {
        database::Connection c;
        opened(c);
        EXPECT_EQ(schema::version(c, notes), 0);
        // Only looked at, as a file only read would be: not brought up.
        EXPECT_FALSE(schema::ready(c, notes, true));
        EXPECT_EQ(schema::version(c, notes), 0);
        EXPECT_TRUE(schema::ready(c, notes, false));
        EXPECT_TRUE(schema::ready(c, notes, true));
        // Two steps, so version 2. Calling ready() once more must change nothing: a second ALTER
        // TABLE for the same column would fail.
        EXPECT_EQ(schema::version(c, notes), 2);
        EXPECT_TRUE(schema::ready(c, notes, false));
    }
    EXPECT_EQ(old_history::single(db(), "SELECT count(*) FROM pragma_table_info('notes')"), "2");
    // The row without a name holds the version the file as a whole had when the parts began to
    // keep their own, here 0 for a new file.
    EXPECT_EQ(old_history::single(db(),
                                  "SELECT group_concat(name || '=' || version, ' ') FROM "
                                  "(SELECT * FROM parts ORDER BY name)"),
              "=0 notes=2");
    // A file of the history's version 4 had the first step's table.
    fs::remove_all(dir);
    fs::create_directories(dir);
    old_history::make(db(), 4);
    database::Connection c;
    opened(c);
    // Stands in for what the first step would have made. There is no row for the part yet, so its
    // version has to come from the list above: entry 4 is 1.
    c.exec("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('kept')");
    EXPECT_EQ(schema::version(c, notes), 1);
    EXPECT_TRUE(schema::ready(c, notes, false));
    EXPECT_EQ(schema::version(c, notes), 2);
    // "kept" shows that the row survived, and 0 is the default of the column the second step
    // added. Running the first step again would have failed, as the table exists.
    EXPECT_EQ(old_history::single(db(), "SELECT text || time FROM notes"), "kept0");
    // Bringing up a part leaves the version of the whole file alone; only opening a History raises
    // that.
    EXPECT_EQ(old_history::single(db(), "PRAGMA user_version"), "4");
}

namespace {

constexpr std::uint64_t BANNED = 76561197960265739ULL;   // [U:1:11], in every old file
constexpr std::uint64_t PRIVATE = 76561197960265740ULL;  // [U:1:12]

using old_history::single;

// Steam's answers, friend lists and pictures are kept on, and read back.
void keeps_on(History& history) {
    // The tables for Steam's answers and for pictures must be ready before this is called.
    database::Connection& db = *history.database();
    // An account and, below, a picture key that the old files do not have, so what they kept is
    // added to and not replaced.
    const SteamFacts later{BANNED + 100, DAY + HOUR, Bans{0, 3, 7, true, Trade::Banned},
                           Profile{true, 1300000000, "Later", "ff", "https://x.example/f", true}};
    keep_steam(db, {later});
    keep_friends(db, {{BANNED + 100, DAY + HOUR, false, {BANNED}}});
    keep_picture(db, "cd", "\x89PNG", DAY + HOUR);
    const std::optional<SteamFacts> read = kept_steam(db, BANNED + 100);
    ASSERT_TRUE(read && read->bans && read->profile);
    EXPECT_EQ(read->bans->game, 3);
    EXPECT_EQ(read->bans->trade, Trade::Banned);
    EXPECT_EQ(read->profile->avatar, "https://x.example/f");
    const std::vector<FriendList> lists = kept_friends(db, {BANNED + 100});
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].friends, std::vector<std::uint64_t>{BANNED});
    EXPECT_EQ(kept_picture(db, "cd"), "\x89PNG");
}

}  // namespace

// A user's file from before Steam's answers and the pictures kept versions of their own, of each
// version that had Steam's answers: brought up without a step run twice, and every answer kept.
TEST_F(Histories, AnOlderFileKeepsEveryAnswer) {
    for (int version = 3; version <= 5; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        fs::remove_all(dir);
        fs::create_directories(dir);
        old_history::make(db(), version);
        {
            // The first opening brings the file up and closes it; the second, further down, then
            // reads what really reached the file.
            History history(db());
            ASSERT_TRUE(history.on()) << history.problem();
            EXPECT_TRUE(history.writable());
            EXPECT_TRUE(ready_steam_tables(*history.database(), false));
            EXPECT_TRUE(ready_picture_tables(*history.database(), false));
            // Once up to date, nothing more is done.
            EXPECT_TRUE(ready_steam_tables(*history.database(), false));
            EXPECT_TRUE(ready_picture_tables(*history.database(), false));
        }
        EXPECT_EQ(single(db(), "PRAGMA user_version"), "5");
        // The same number of columns whichever version the file began with: the steps lead each of
        // them to today's table.
        EXPECT_EQ(single(db(), "SELECT count(*) FROM pragma_table_info('steam')"), "15");
        // A file of version 5 has every table as it is today: nothing of it is written.
        EXPECT_EQ(single(db(),
                         "SELECT group_concat(name || '=' || version, ' ') FROM "
                         "(SELECT * FROM parts ORDER BY name)"),
                  version == 5 ? "" : "=" + std::to_string(version) + " pictures=1 steam=3");

        History history(db());
        ASSERT_TRUE(ready_steam_tables(*history.database(), false));
        ASSERT_TRUE(ready_picture_tables(*history.database(), false));
        database::Connection& c = *history.database();
        const std::optional<SteamFacts> banned = kept_steam(c, BANNED);
        ASSERT_TRUE(banned && banned->bans && banned->profile);
        EXPECT_EQ(banned->asked, DAY);
        EXPECT_EQ(banned->bans->vac, 2);
        EXPECT_EQ(banned->bans->game, 1);
        EXPECT_EQ(banned->bans->days_since_last, 120);
        EXPECT_EQ(banned->profile->created, 1511827200);
        // Version 3 had no column for the name or the avatar's hash, so the steps fill in empty
        // text; what a version could not hold is left at its default, never guessed.
        EXPECT_EQ(banned->profile->name, version >= 4 ? "Scout Main" : "");
        EXPECT_EQ(banned->profile->avatar_hash,
                  version >= 4 ? "0123456789abcdef0123456789abcdef01234567" : "");
        EXPECT_EQ(banned->bans->trade, version >= 5 ? Trade::Probation : Trade::Free);
        // The file of version 5 says false, while older ones get the default true, so a profile is
        // not shown as never set up just because nobody had asked.
        EXPECT_EQ(banned->profile->set_up, version < 5);
        EXPECT_EQ(banned->profile->avatar, version >= 5 ? "https://avatars.example.com/a.jpg" : "");
        const std::optional<SteamFacts> other = kept_steam(c, PRIVATE);
        ASSERT_TRUE(other && other->profile);
        EXPECT_FALSE(other->bans);
        EXPECT_FALSE(other->profile->visible);
        // Has to come before keeps_on(), which adds a third account.
        EXPECT_EQ(kept_steam_all(c).size(), 2u);

        const std::vector<FriendList> lists = kept_friends(c, {BANNED, PRIVATE});
        if (version >= 5) {
            ASSERT_EQ(lists.size(), 2u);
            EXPECT_EQ(lists[0].friends, std::vector<std::uint64_t>{PRIVATE});
            EXPECT_FALSE(lists[0].hidden);
            EXPECT_TRUE(lists[1].hidden);
            EXPECT_EQ(kept_picture(c, "ab"), std::string("\xFF\xD8\0x", 4));
        } else {
            // For versions 3 and 4 the tables for friends and pictures are new: they can be read,
            // and are empty.
            EXPECT_TRUE(lists.empty());
            EXPECT_FALSE(kept_picture(c, "ab"));
        }
        // The history's own, as they were, and on.
        const std::optional<Met> met = history.met(BANNED, "Scout Main", false);
        ASSERT_TRUE(met);
        EXPECT_EQ(met->times, 1u);
        EXPECT_EQ(met->hostname_before, "Test Server #3");
        EXPECT_EQ(history.accounts({BANNED}).at(0).hostname, "Test Server #3");
        EXPECT_EQ(history.record(DAY + HOUR, SERVER, {{BANNED, "Scout Main", 412, "01:01"}}).why,
                  Message());
        keeps_on(history);
    }
}

// A file of the versions before Steam's answers gets their tables, and the pictures', fresh.
TEST_F(Histories, AFileFromBeforeSteamsAnswersGetsTheirTables) {
    for (int version = 1; version <= 2; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        fs::remove_all(dir);
        fs::create_directories(dir);
        old_history::make(db(), version);
        History history(db());
        ASSERT_TRUE(history.on()) << history.problem();
        EXPECT_TRUE(ready_steam_tables(*history.database(), false));
        EXPECT_TRUE(ready_picture_tables(*history.database(), false));
        // The history knows this account, as its one meeting below shows, but nothing from Steam
        // was ever kept for it.
        EXPECT_FALSE(kept_steam(*history.database(), BANNED));
        keeps_on(history);
        EXPECT_EQ(history.met(BANNED, "Scout Main", false)->times, 1u);
        EXPECT_EQ(single(db(),
                         "SELECT group_concat(name || '=' || version, ' ') FROM "
                         "(SELECT * FROM parts ORDER BY name)"),
                  "=" + std::to_string(version) + " pictures=1 steam=3");
    }
}

// Steam's answers of a newer Lystrel, which this one does not know how to keep: left as they
// are, and neither read nor written; the pictures and the history go on.
TEST_F(Histories, AnswersOfANewerLystrelAreLeftAlone) {
    {
        History history(db());
        ASSERT_TRUE(ready_steam_tables(*history.database(), false));
        ASSERT_TRUE(ready_picture_tables(*history.database(), false));
        keep_steam(*history.database(), {{BANNED, DAY, Bans{}, std::nullopt}});
        ASSERT_EQ(history.record(DAY, SERVER, {scout(7)}).why, Message());
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db().u8string().c_str(), &raw), SQLITE_OK);
    // Makes the part one version newer than the 3 this program brings it to, with a column it does
    // not know.
    ASSERT_EQ(sqlite3_exec(raw,
                           "ALTER TABLE steam ADD COLUMN later TEXT; "
                           "UPDATE parts SET version = 4 WHERE name = 'steam'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    const std::string steam_table =
        single(db(), "SELECT sql FROM sqlite_master WHERE name = 'steam'");

    History history(db());
    ASSERT_TRUE(history.on()) << history.problem();
    // `false` here lets it write, and it still must refuse. The three checks below show that
    // neither the version, the table nor its row was touched.
    EXPECT_FALSE(ready_steam_tables(*history.database(), false));
    EXPECT_TRUE(ready_picture_tables(*history.database(), false));
    EXPECT_EQ(single(db(), "SELECT version FROM parts WHERE name = 'steam'"), "4");
    EXPECT_EQ(single(db(), "SELECT sql FROM sqlite_master WHERE name = 'steam'"), steam_table);
    EXPECT_EQ(single(db(), "SELECT count(*) FROM steam"), "1");
    // Each part has its own version, so one that is too new does not hold up the others.
    keep_picture(*history.database(), "ab", "bytes", DAY);
    EXPECT_EQ(kept_picture(*history.database(), "ab"), "bytes");
    EXPECT_EQ(history.record(DAY + HOUR, SERVER, {scout(8)}).why, Message());
    EXPECT_EQ(history.met(SCOUT, "Scout Main", true)->times, 2u);
}

// An older file that may not be written: its answers are read when its tables are those of
// today, and nothing is written, nor made beside it; once it may be written, it is brought up.
TEST_F(Histories, AReadOnlyOlderFileIsReadAsItIs) {
    for (int version = 4; version <= 5; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        fs::remove_all(dir);
        fs::create_directories(dir);
        old_history::make(db(), version);
        fs::permissions(db(),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::string before = files::read(db());
        {
            History history(db());
            ASSERT_TRUE(history.on()) << history.problem();
            EXPECT_FALSE(history.writable());
            // With `true` nothing may be brought up, so the tables are ready only if they already
            // are as they are today. A file of version 4 lacks columns that reading needs, so its
            // answers have to wait, while its meetings can still be read.
            const bool today = version == 5;
            EXPECT_EQ(ready_steam_tables(*history.database(), true), today);
            EXPECT_EQ(ready_picture_tables(*history.database(), true), today);
            if (today) {
                const std::optional<SteamFacts> banned = kept_steam(*history.database(), BANNED);
                ASSERT_TRUE(banned && banned->bans);
                EXPECT_EQ(banned->bans->trade, Trade::Probation);
                EXPECT_EQ(kept_picture(*history.database(), "ab"), std::string("\xFF\xD8\0x", 4));
            }
            EXPECT_EQ(history.met(BANNED, "Scout Main", false)->times, 1u);
        }
        EXPECT_EQ(files::read(db()), before);
        EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel-history.sqlite3"});

        fs::permissions(db(), fs::perms::owner_write, fs::perm_options::add);
        // A new connection, opened after the file's mode changed, since the first one could only
        // read. Now the version 4 file goes through its steps and the name it kept is still there.
        History history(db());
        EXPECT_TRUE(history.writable());
        EXPECT_TRUE(ready_steam_tables(*history.database(), false));
        EXPECT_TRUE(ready_picture_tables(*history.database(), false));
        EXPECT_EQ(kept_steam(*history.database(), BANNED)->profile->name, "Scout Main");
    }
}

// Another copy brings a part up while this one waits for the file: its steps are not run again.
TEST_F(Histories, APartBroughtUpMeanwhileIsNotBroughtUpAgain) {
    old_history::make(db(), 4);
    // Opened before the other copy begins: this writes to the file to bring the history up from
    // version 4, and the transaction below would hold that up.
    History history(db());
    ASSERT_TRUE(history.on()) << history.problem();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().u8string().c_str(), &other), SQLITE_OK);
    // What the other copy does to Steam's answers of version 4, in a transaction not yet
    // committed.
    ASSERT_EQ(sqlite3_exec(other, R"(
        BEGIN IMMEDIATE;
        ALTER TABLE steam ADD COLUMN trade INTEGER NOT NULL DEFAULT 0;
        ALTER TABLE steam ADD COLUMN set_up INTEGER NOT NULL DEFAULT 1;
        ALTER TABLE steam ADD COLUMN avatar TEXT NOT NULL DEFAULT '';
        CREATE TABLE friends (account INTEGER PRIMARY KEY, asked INTEGER NOT NULL,
          hidden INTEGER NOT NULL, friends BLOB NOT NULL);
        INSERT INTO parts VALUES ('steam', 3);)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The main thread is by then waiting in ready_steam_tables(), since BEGIN IMMEDIATE keeps
    // other writers out. After 300 milliseconds the commit lets it go on; SQLite must be set to
    // wait longer than that.
    std::thread commits([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    // The version has to be read again once this copy has the file to itself. Going by the version
    // seen before the wait, it would add the column `trade` a second time and fail.
    const bool ready = ready_steam_tables(*history.database(), false);
    // Joined before the connection is closed, because the thread still commits on it.
    commits.join();
    sqlite3_close(other);
    EXPECT_TRUE(ready);
    EXPECT_EQ(single(db(), "SELECT version FROM parts WHERE name = 'steam'"), "3");
    EXPECT_EQ(kept_steam(*history.database(), BANNED)->profile->name, "Scout Main");
}
