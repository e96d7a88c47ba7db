// An SQLite connection with the statements a program runs again and again prepared once, and
// transactions that commit whole or not at all. Every failure throws database::Error with
// SQLite's words, as a message for the user.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "message.h"

struct sqlite3;
struct sqlite3_stmt;

namespace database {

struct Error : std::runtime_error {
    Error(const char* what, bool busy)
        : std::runtime_error(what), why(Code::DatabaseSaid, {what}), busy(busy) {}
    // What SQLite said, as the user is told it.
    Message why;
    // Another connection held the file (SQLite's "busy" or "locked").
    bool busy;
};

class Connection;

// A prepared statement, reset for each use.
class Statement {
  public:
    Statement(Connection& db, sqlite3_stmt* s);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, std::int64_t v);
    Statement& bind(int i, const std::string& v);
    // Bytes kept as they are, not as text.
    Statement& bind_blob(int i, std::string_view bytes);
    // The next row; false when there is none.
    bool step();
    std::int64_t integer(int col) const;
    std::string text(int col) const;
    std::string blob(int col) const;

  private:
    void check(int rc) const;
    Connection& db;
    sqlite3_stmt* s;
};

class Connection {
  public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file with sqlite3_open_v2's flags; false, with `why`, when it cannot be.
    bool open(const std::string& file, int flags, Message* why);
    sqlite3* handle() const { return db; }

    [[noreturn]] void fail() const;
    void exec(const char* sql);
    // The statement of this text (a literal: it is kept by its address), prepared once.
    Statement statement(const char* sql);
    std::int64_t last_insert() const;
    // Waits for another connection that holds the file, in short steps, up to `most` ms or
    // until `cancel` holds; then the statement fails as busy.
    void wait_when_busy(int most, const std::atomic<bool>* cancel);
    // Stops a long statement (it fails) soon after `cancel` holds.
    void stop_when(const std::atomic<bool>* cancel);

    // One transaction: committed when `work` returns, rolled back when it throws.
    template <class Work>
    void transaction(Work work) {
        exec("BEGIN IMMEDIATE");
        try {
            work();
            exec("COMMIT");
        } catch (...) {
            rollback();
            throw;
        }
    }

  private:
    void rollback();
    bool busy() const;

    sqlite3* db = nullptr;
    int wait_most = 0;
    const std::atomic<bool>* cancel = nullptr;
    std::vector<const char*> sources;
    std::vector<sqlite3_stmt*> statements;
};

// An account is kept as SQLite's signed 64-bit integer: the same bits.
inline std::int64_t stored(std::uint64_t account) {
    return static_cast<std::int64_t>(account);
}
inline std::uint64_t account_of(std::int64_t stored) {
    return static_cast<std::uint64_t>(stored);
}

}  // namespace database
