/*
 * Runs SQLite statements from a cache and turns failures into exceptions. Connection::statement()
 * prepares a text once and hands out a short-lived Statement over the cached sqlite3_stmt; the
 * caller binds values, steps, then reads columns of the current row. Failed binds and steps go to
 * Connection::fail(), which throws with the connection's latest error. The busy and progress
 * handlers are given the Connection's address and share one cancel flag.
 */
#include "database.h"

#include <algorithm>

#include <sqlite3.h>

namespace database {

Statement::Statement(Connection& db, sqlite3_stmt* s) : db(db), s(s) {
    sqlite3_reset(s);
}

Statement::~Statement() {
    sqlite3_reset(s);
    // The bindings may point into the caller's memory, so they must not outlive this use of the
    // cached statement.
    sqlite3_clear_bindings(s);
}

Statement& Statement::bind(int i, std::int64_t v) {
    check(sqlite3_bind_int64(s, i, v));
    return *this;
}

Statement& Statement::bind(int i, const std::string& v) {
    // SQLITE_STATIC makes no copy: `v` must stay alive and unchanged until the last step().
    check(sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC));
    return *this;
}

Statement& Statement::bind_blob(int i, std::string_view bytes) {
    check(sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC));
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc != SQLITE_DONE) {
        db.fail();
    }
    return false;
}

std::int64_t Statement::integer(int col) const {
    return sqlite3_column_int64(s, col);
}

std::string Statement::text(int col) const {
    // Fetched before its byte count, since this call may convert the value and change its size. An
    // SQL NULL gives an empty string.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
             : std::string();
}

std::string Statement::blob(int col) const {
    const auto* b = static_cast<const char*>(sqlite3_column_blob(s, col));
    return b ? std::string(b, static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
             : std::string();
}

void Statement::check(int rc) const {
    if (rc != SQLITE_OK) {
        db.fail();
    }
}

Connection::~Connection() {
    for (sqlite3_stmt* s : statements) {
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
}

bool Connection::open(const std::string& file, int flags, Message* why) {
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        if (why) {
            *why = Message(Code::DatabaseSaid, {sqlite3_errmsg(db)});
        }
        return false;
    }
    return true;
}

void Connection::fail() const {
    throw Error(sqlite3_errmsg(db), busy());
}

void Connection::exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail();
    }
}

Statement Connection::statement(const char* sql) {
    // Compares pointers, not characters; sources[i] belongs to statements[i]. Two live Statements
    // of one literal share a row position: making the second resets the first.
    auto it = std::find(sources.begin(), sources.end(), sql);
    if (it == sources.end()) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            fail();
        }
        sources.push_back(sql);
        statements.push_back(s);
        it = sources.end() - 1;
    }
    return Statement(*this, statements[static_cast<std::size_t>(it - sources.begin())]);
}

std::int64_t Connection::last_insert() const {
    return sqlite3_last_insert_rowid(db);
}

bool Connection::busy() const {
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY.
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

void Connection::wait_when_busy(int most, const std::atomic<bool>* stop) {
    wait_most = most;
    cancel = stop;
    sqlite3_busy_handler(
        db,
        [](void* self, int tries) {
            const auto* c = static_cast<const Connection*>(self);
            constexpr int STEP = 10;
            // With a limit of 50, tries 0 to 4 each sleep 10 ms and try 5 gives up.
            if ((c->cancel && *c->cancel) || tries * STEP >= c->wait_most) {
                return 0;
            }
            sqlite3_sleep(STEP);
            return 1;
        },
        this);
}

void Connection::stop_when(const std::atomic<bool>* stop) {
    cancel = stop;
    sqlite3_progress_handler(
        db, 10000,
        [](void* self) {
            const auto* c = static_cast<const Connection*>(self);
            return c->cancel && *c->cancel ? 1 : 0;
        },
        this);
}

void Connection::rollback() {
    // The result is ignored: SQLite may have rolled back by itself already, and the exception
    // under way must reach the caller.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace database
