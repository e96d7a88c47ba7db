#include "json_file.h"

#include <optional>
#include <utility>

bounded_json::json read_json_object(const std::filesystem::path& file, std::size_t max_bytes,
                                    std::size_t max_depth, std::string& why,
                                    safe_file::Stamp* stamp) {
    std::string text;
    const safe_file::Read read = safe_file::read(file, text, max_bytes, stamp);
    const std::string name = file.filename().u8string();
    if (read == safe_file::Read::Missing) {
        return bounded_json::json::object();
    }
    if (read == safe_file::Read::TooLarge) {
        why = name + " is larger than " +
              (max_bytes % (1 << 20) == 0 ? std::to_string(max_bytes >> 20) + " MiB"
                                          : std::to_string(max_bytes) + " bytes") +
              ", more than such a file holds";
        return nullptr;
    }
    if (read == safe_file::Read::NotAFile) {
        why = name + " is not a file";
        return nullptr;
    }
    if (read != safe_file::Read::Done) {
        why = name + " could not be read";
        return nullptr;
    }
    bounded_json::Error error;
    std::optional<bounded_json::json> json = bounded_json::parse(text, max_depth, &error);
    if (!json || !json->is_object()) {
        why = name + ": " +
              (json ? std::string("not an object") : bounded_json::describe_verbatim(error));
        return nullptr;
    }
    return std::move(*json);
}
