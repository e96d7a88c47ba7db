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

// Replaces the file's contents: a temporary file of a unique name in the same folder is created
// exclusively, written, flushed to disk and renamed over the file. A symbolic link stays a link
// and its target is replaced; the file keeps its permission bits. On failure the old file is
// whole and the temporary file is gone.
bool replace(const std::filesystem::path& path, std::string_view text);

enum class Moved { Aside, Gone, Failed };

// Moves the file (the target of a link) to "<name><suffix>", or to the first free one of
// "<name><suffix>.1", "<name><suffix>.2", ...; an existing file of such a name is never
// replaced. Gone: there was no file to move.
Moved move_aside(const std::filesystem::path& path, const std::string& suffix);

}  // namespace safe_file
