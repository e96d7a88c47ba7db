#include "schema.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "database.h"

namespace schema {

namespace {

using database::Connection;
using database::Statement;

// The row named '' holds the file's user_version from before the parts kept their own: what
// the steps of that time had made of each part's tables.
const char* const PARTS =
    "CREATE TABLE parts (name TEXT PRIMARY KEY, version INTEGER NOT NULL) WITHOUT ROWID";

bool has_parts(Connection& db) {
    Statement s =
        db.statement("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'parts'");
    return s.step();
}

std::int64_t user_version(Connection& db) {
    Statement s = db.statement("PRAGMA user_version");
    s.step();
    return s.integer(0);
}

int before_parts(const Part& part, std::int64_t user_version) {
    if (part.before_parts.empty() || user_version <= 0) {
        return 0;
    }
    const auto at = std::min(static_cast<std::size_t>(user_version), part.before_parts.size() - 1);
    return part.before_parts[at];
}

// Throws on a failure to read.
int version_in(Connection& db, const Part& part) {
    if (!has_parts(db)) {
        return before_parts(part, user_version(db));
    }
    const std::string name = part.name;
    {
        Statement own = db.statement("SELECT version FROM parts WHERE name = ?");
        own.bind(1, name);
        if (own.step()) {
            return static_cast<int>(own.integer(0));
        }
    }
    Statement before = db.statement("SELECT version FROM parts WHERE name = ''");
    return before_parts(part, before.step() ? before.integer(0) : 0);
}

}  // namespace

void note_before_parts(Connection& db) {
    if (has_parts(db)) {
        return;
    }
    const std::int64_t before = user_version(db);
    db.exec(PARTS);
    db.statement("INSERT INTO parts (name, version) VALUES ('', ?)").bind(1, before).step();
}

int version(Connection& db, const Part& part) {
    try {
        return version_in(db, part);
    } catch (const database::Error&) {
        return -1;
    }
}

bool ready(Connection& db, const Part& part, bool read_only) {
    const int newest = static_cast<int>(part.steps.size());
    try {
        // The first look writes nothing: a part at its newest, or newer, is left as it is.
        int now = version_in(db, part);
        if (now < 0) {
            return false;
        }
        if (now < newest && !read_only) {
            db.transaction([&] {
                // Another copy may have brought it up meanwhile: the version under the lock.
                note_before_parts(db);
                now = version_in(db, part);
                if (now < 0 || now >= newest) {
                    return;
                }
                for (int step = now; step < newest; ++step) {
                    db.exec(part.steps[static_cast<std::size_t>(step)]);
                }
                const std::string name = part.name;
                db.statement(
                      "INSERT INTO parts (name, version) VALUES (?, ?) "
                      "ON CONFLICT (name) DO UPDATE SET version = excluded.version")
                    .bind(1, name)
                    .bind(2, newest)
                    .step();
                now = newest;
            });
        }
        return now == newest;
    } catch (const database::Error&) {
        return false;
    }
}

}  // namespace schema
