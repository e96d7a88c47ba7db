// The system calls under safe_file and its lock, one face for both kinds of system: the core says
// what is done, each platform's half how its system does it. safe_file_posix.cpp and
// safe_file_windows.cpp hold the halves; a build compiles its platform's alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace safe_file {

// Declared whole in safe_file.h, which each half includes: this face needs only their names.
struct Stamp;
enum class Access;

// A name for a temporary file beside the target, "<name>.<12 hex digits>.tmp": the core's, for
// the halves that write one.
std::filesystem::path temporary_name(const std::filesystem::path& target);

namespace os {

// Mixed into the seed of temporary names, so that two programs started at once differ.
int process_id();

// Whether this user may write the file: 0, or the errno that says why not. Only POSIX systems
// tell more than the permission bits do (a file others may write, but not this user).
int write_denied(const std::filesystem::path& file);

// Where new contents go: over the file there, or to a name that must be free.
enum class Into { Replace, NewName };

// Writes the new contents beside the target, on disk before they take the target's name: in
// place of the file there, or under a name that must be free. False, with the errno of what
// failed in `err`, when nothing was written; no temporary file is left then.
bool write_file(const std::filesystem::path& target, std::string_view text, Into into,
                Access access, int& err);

// Moves a file to a name that must be free; false, with errno set, when it was not moved.
bool move_to_free_name(const std::filesystem::path& from, const std::filesystem::path& to);

// The stamp of the file at that path, no link followed.
Stamp stamp(const std::filesystem::path& file);

// Reading a file through a descriptor: -1 when it cannot be opened.
int open_to_read(const std::filesystem::path& file);
// What an open file is, as the system says: false when it would not say.
struct Opened {
    bool regular = false;
    std::uint64_t size = 0;
};
bool look_at(int fd, Opened& opened);
Stamp stamp_of_open(int fd);
// Moves the read position of an open file to `at` bytes from its start: false when it could not.
bool seek(int fd, std::uint64_t at);
// Bytes read into `into`, 0 at the end of the file, below 0 when reading failed.
std::ptrdiff_t read_some(int fd, char* into, std::size_t most);
void close(int fd);

// Text with the line ends of the platform's text files.
std::string line_ends(std::string text);

// The lock file, opened or made: -1 when it can be neither.
std::intptr_t open_lock_file(const std::filesystem::path& lock_file);
// Takes the lock without waiting: false while another holds it.
bool try_lock(std::intptr_t handle);
void close_lock_file(std::intptr_t handle);

// Whether a save holds a temporary file's lock: yes, no, or not to be known here.
enum class Held { Yes, No, Unknown };
Held held_by_a_save(const std::filesystem::path& temporary);

}  // namespace os
}  // namespace safe_file
