// The parts of a shared database: each owner of tables declares them as a part of its own, with
// the steps that bring them up, one version after another, and readies it on the connection. The
// version of each part is kept in the file's table "parts"; the history's own tables keep theirs
// in PRAGMA user_version, which once stood for every table of the file.
#pragma once

#include <vector>

namespace database {
class Connection;
}

namespace schema {

struct Part {
    // Its row in "parts"; not empty.
    const char* name;
    // Step i brings the part's tables from version i to i + 1: its newest version is their count.
    std::vector<const char*> steps;
    // The part's version in a file from before the parts kept their own, by the file's
    // user_version then (past the end: the last).
    std::vector<int> before_parts;
};

// Brings the part up to its newest version, in one transaction, unless it is there already;
// on a file only read, nothing is written. False when its tables cannot be used: it is of a
// newer version than this program knows (and left as it is), it could not be brought up, or the
// file is only read and the part not at its newest.
bool ready(database::Connection& db, const Part& part, bool read_only);

// Within the transaction that moves the file's user_version on: notes the version the file has
// before, for the parts that have not kept a version of their own yet. Once noted, it stays.
void note_before_parts(database::Connection& db);

// The part's version in the file as it is; -1 when it cannot be read.
int version(database::Connection& db, const Part& part);

}  // namespace schema
