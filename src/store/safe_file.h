// Reading and replacing the program's own small files so that a reader, a second writer, a
// crash, a full disk or a hostile file system never leaves a broken one, and moving a file
// aside without replacing another. Only a regular file is ever read or replaced: a named pipe,
// a device or a folder in a file's place is left alone, and the caller is told why.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "outcome.h"

namespace safe_file {

// Where the file's bytes live: a symbolic link (or a chain of them) followed to its target.
std::filesystem::path resolve(const std::filesystem::path& path);

// Which version of a file is there: two stamps that differ tell that it was written or replaced
// in between (a save renames a new file into place, so the file itself changes).
struct Stamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t time = 0;  // of the last write, in the system's finest unit

    bool operator==(const Stamp& o) const {
        return exists == o.exists && device == o.device && file == o.file && size == o.size &&
               time == o.time;
    }
    bool operator!=(const Stamp& o) const { return !(*this == o); }
};

// The stamp of the file there (the target of a link); one that does not exist when there is
// none, or no regular file.
Stamp stamp(const std::filesystem::path& path);

enum class Read {
    Done,
    Missing,   // nothing there
    NotAFile,  // a folder, named pipe, device or socket; never opened for reading
    TooLarge,  // over the cap; not read
    Failed,    // there, but it could not be read
};

// The whole file, when it is a regular file of at most `cap` bytes; `stamp`, when given, is that
// of the file read.
Read read(const std::filesystem::path& path, std::string& text, std::size_t cap,
          Stamp* stamp = nullptr);

// `length` bytes of the regular file from `offset` on, as `read` reads a whole one: Done only
// when the file holds them all. Bytes asked for beyond the file's end count as Failed; nothing
// is taken in for them.
Read read_part(const std::filesystem::path& path, std::uint64_t offset, std::size_t length,
               std::string& bytes);

// Replaces the file's contents. The new contents go to a temporary file in the same folder,
// are flushed to disk, and the temporary file is renamed over the file; on Linux it has no name
// until that rename, where the file system allows it, so that a killed save leaves nothing.
// A symbolic link stays a link and its target is replaced.
//
// Nothing is written when the target is not a regular file (or, when there is none, a plain
// create there would be refused), or when its permission bits grant no write: an editor would
// not overwrite a read-only file either. On failure the old file is whole and no temporary
// file is left.
//
// On POSIX systems the file keeps its permission bits, and the folder is flushed after the
// rename. On Windows the file keeps its attributes (hidden, for one) and, through the system's
// ReplaceFile, its access rights; a new file is moved into place with write-through. There, as
// anywhere, the new contents are on disk before the file takes its name.
// A new file's permissions: as the user's umask gives, or readable by the user alone (0600 on
// POSIX systems; on Windows the folder's access rights hold).
enum class Access { Shared, Private };
Outcome replace(const std::filesystem::path& path, std::string_view text,
                Access access = Access::Shared);

// Text with the line ends of the platform's text files: CR LF on Windows, LF elsewhere.
std::string platform_line_ends(std::string text);

// Writes a new file, as replace() does, under a name that must be free: it is never put over
// another file, even one that another program makes meanwhile.
Outcome create(const std::filesystem::path& path, std::string_view text);

enum class Moved { Aside, Gone, Failed };

// Moves the file (the target of a link) to "<name><suffix>", or when that is taken to the
// first free "<name><suffix>.N" after the highest N there; an existing file of such a name is
// never replaced. Gone: there was no file to move. Failed: `why` says what stopped it.
// `aside`, when given, is the name it was moved to.
Moved move_aside(const std::filesystem::path& path, const std::string& suffix, Message* why,
                 std::filesystem::path* aside = nullptr);

// Keeps a file that could not be read before it is replaced: moves it aside to "<name>.bak"
// (move_aside). Succeeds when the file may now be written, moved (the note says where) or gone;
// otherwise says why not, and that nothing was saved.
Outcome back_up(const std::filesystem::path& path, std::filesystem::path* aside = nullptr);

// Removes the temporary files that saves of this file left behind when they were killed, and
// only those: a save holds a lock on its temporary file while that has a name, so one that no
// save holds is left over. Where locks are not to be had (Windows), a temporary file counts as
// left over once it is older than `age`; no save takes that long. Only names of the form
// "<name>.<12 hex digits>.tmp" are touched.
void remove_stale_temporaries(const std::filesystem::path& path,
                              std::chrono::seconds age = std::chrono::hours(1));

}  // namespace safe_file
