// What the user is told of why one of the program's files could not be written, read or moved:
// a system call's failure, or what stands where a file should be, as messages they can act on.
#pragma once

#include <filesystem>
#include <string>

#include "message.h"

namespace safe_file {

// A path as it is written in a sentence.
std::string readable_path(const std::filesystem::path& p);

// Why a system call failed with `err` (an errno value) on the way to writing `target`.
Message failure(int err, const std::filesystem::path& target);

// What stands at `p` when it is not a file.
Message not_a_file(const std::filesystem::path& p, std::filesystem::file_type type);

}  // namespace safe_file
