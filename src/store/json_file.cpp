/*
 * Reads a file's text through safe_file, parses it with bounded_json, and turns a failure of
 * either step into a Message that carries the file's name.
 */
#include "json_file.h"

#include <optional>
#include <string>
#include <utility>

bounded_json::json read_json_object(const std::filesystem::path& file, std::size_t max_bytes,
                                    std::size_t max_depth, Message& why, safe_file::Stamp* stamp) {
    std::string text;
    const safe_file::Read read = safe_file::read(file, text, max_bytes, stamp);
    const std::string name = file.filename().u8string();
    // Returns before any failure case, so `why` stays as the caller passed it.
    if (read == safe_file::Read::Missing) {
        return bounded_json::json::object();
    }
    if (read == safe_file::Read::TooLarge) {
        // A cap of whole MiB is told in MiB: 3145728 gives 3, while 1000000 is told in bytes.
        why = max_bytes % (1 << 20) == 0 ? Message(Code::FileOverCapMiB, {name, max_bytes >> 20})
                                         : Message(Code::FileOverCapBytes, {name, max_bytes});
        return nullptr;
    }
    if (read == safe_file::Read::NotAFile) {
        why = Message(Code::FileNotAFile, {name});
        return nullptr;
    }
    if (read != safe_file::Read::Done) {
        why = Message(Code::FileNotRead, {name});
        return nullptr;
    }
    bounded_json::Error error;
    std::optional<bounded_json::json> json = bounded_json::parse(text, max_depth, &error);
    if (!json || !json->is_object()) {
        // A parsed value here is valid JSON of another kind, such as an array, so `error` has
        // nothing to describe.
        why = Message(Code::InFile, {name, json ? Arg(Message(Code::FileNotAnObject))
                                                : Arg(bounded_json::describe(error))});
        return nullptr;
    }
    return std::move(*json);
}
