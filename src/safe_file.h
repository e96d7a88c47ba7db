// Replacing a small file so that a reader, a second writer, a crash or a full disk never leaves
// a broken one, and moving a file aside without replacing another.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace safe_file {

// Where the file's bytes live: a symbolic link (or a chain of them) followed to its target.
std::filesystem::path resolve(const std::filesystem::path& path);

// The whole file; false when it cannot be read.
bool read(const std::filesystem::path& path, std::string& text);

// What a save did: written, or why not, in words the user can act on ("the disk is full").
struct Saved {
    bool ok = false;
    std::string why;  // empty when written

    explicit operator bool() const { return ok; }
};

// Replaces the file's contents: a temporary file of a unique name in the same folder is created
// exclusively, written, flushed to disk and renamed over the file. A symbolic link stays a link
// and its target is replaced. On failure the old file is whole and the temporary file is gone.
//
// On POSIX systems the file keeps its permission bits, and the folder is flushed after the
// rename. On Windows the file keeps its attributes and access rights (the system's ReplaceFile
// does that); a new file is moved into place with write-through. There, as anywhere, the new
// contents are on disk before the file takes its name.
Saved replace(const std::filesystem::path& path, std::string_view text);

enum class Moved { Aside, Gone, Failed };

// Moves the file (the target of a link) to "<name><suffix>", or to the first free one of
// "<name><suffix>.1", "<name><suffix>.2", ...; an existing file of such a name is never
// replaced. Gone: there was no file to move.
Moved move_aside(const std::filesystem::path& path, const std::string& suffix);

}  // namespace safe_file
