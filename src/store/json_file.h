// The program's own small JSON files (the preferences, the trusted players): an object, read
// within bounds.
#pragma once

#include <cstddef>
#include <filesystem>

#include "bounded_json.h"
#include "safe_file.h"

// The file's object; a file that is missing is an empty one. Anything else (unreadable, larger
// than `max_bytes`, nested deeper than `max_depth`, no object) gives null, and `why` says why
// with the file's name.
bounded_json::json read_json_object(const std::filesystem::path& file, std::size_t max_bytes,
                                    std::size_t max_depth, Message& why,
                                    safe_file::Stamp* stamp = nullptr);
