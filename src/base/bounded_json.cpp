/*
 * Turns a JSON reader's events into a document, and a reader's stop into a place and a reason.
 * parse() first refuses a text with a NUL byte, then lets the reader drive the builder: key()
 * picks the member, place() stores the value there or in the open array, and open() and close()
 * keep the stack and the depth count. A false from open() stops the reader.
 */
#include "bounded_json.h"

#include <cstring>

#include "utf8.h"

namespace bounded_json {

bool Builder::key(json::string_t& k) {
    if (skipped > 0) {
        return true;
    }
    // Nothing is being skipped here, so `opened` holds every open container; less one, members of
    // the top object are at depth 0.
    if (wanted && !wanted(opened.size() - 1, k)) {
        skip_value = true;
        return true;
    }
    auto& object = *opened.back()->get_ptr<json::object_t*>();
    const std::size_t before = object.size();
    member = &object[std::move(k)];
    // If the size did not grow, the key was already there; place() will overwrite its value.
    repeats = repeats || object.size() == before;
    return true;
}

json* Builder::place(json value) {
    if (opened.empty()) {
        root = std::move(value);
        return &root;
    }
    json& top = *opened.back();
    if (top.is_array()) {
        auto& array = *top.get_ptr<json::array_t*>();
        // Growing the array may move its earlier elements, but those are closed, so no pointer in
        // `opened` refers to them.
        array.push_back(std::move(value));
        return &array.back();
    }
    *member = std::move(value);
    return member;
}

bool Builder::open(json container) {
    // Counted before the skip test, so the limit also holds inside values that are not wanted.
    if (++depth > max_depth) {
        deep = true;
        return false;
    }
    if (skipped > 0 || skip_value) {
        // From here the `skipped` count does the skipping. Left set, the flag would drop the next
        // wanted member's value.
        skip_value = false;
        ++skipped;
        return true;
    }
    opened.push_back(place(std::move(container)));
    return true;
}

bool Builder::close() {
    --depth;
    if (skipped > 0) {
        --skipped;
    } else {
        opened.pop_back();
    }
    return true;
}

Error error_at(std::string_view text, std::size_t offset, Message what) {
    Error e;
    e.line = 1;
    e.column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++e.line;
            e.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // UTF-8 continuation bytes are passed over, so a two-byte character moves the column
            // by one.
            ++e.column;
        }
    }
    e.what = std::move(what);
    return e;
}

std::string reason(const std::string& message) {
    // "[json.exception.parse_error.101] parse error at line 1, column 3: syntax error while
    // parsing object key - invalid literal; last read: '{ n'; expected string literal"
    std::string what = message;
    if (const std::size_t dash = what.find(" - "); dash != std::string::npos) {
        what.erase(0, dash + 3);
    } else if (const std::size_t colon = what.find(": "); colon != std::string::npos) {
        what.erase(0, colon + 2);
    }
    // The quote of what was read may be long, and is no help beside the place.
    const std::size_t quote = what.find("; last read: '");
    if (quote != std::string::npos) {
        // The last match is taken, as the quoted text may itself contain these words. The example
        // above ends as "invalid literal; expected string literal".
        const std::size_t expected = what.rfind("'; expected ");
        what.erase(quote, expected != std::string::npos && expected >= quote + 13
                              ? expected + 1 - quote
                              : std::string::npos);
    }
    return what;
}

Error error_of(std::string_view text, const Stop& stop) {
    // The reader counts the character it stopped at as read.
    const std::size_t at = stop.position > 0 ? stop.position - 1 : 0;
    // For "[1" the reader stops at position 3, so `at` is 2, the text's size: it ended too soon.
    return error_at(text, at,
                    at >= text.size() ? Message(Code::JsonEndsTooSoon)
                                      : Message(Code::JsonSyntax, {reason(stop.message)}));
}

Untrusted untrusted(std::string_view text, std::string* room) {
    Untrusted in;
    in.bom = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    in.text = text.substr(in.bom);
    in.readable = in.text;
    if (const void* nul = std::memchr(in.text.data(), '\0', in.text.size())) {
        in.nul = static_cast<std::size_t>(static_cast<const char*>(nul) - in.text.data());
        in.readable = in.text.substr(0, *in.nul);
    }
    // Without `room` the bytes are not checked, and `repaired` stays false. With it, `readable`
    // may point into `room`, which must then outlive the result.
    if (room && !utf8::is_valid(in.readable)) {
        *room = utf8::sanitize(in.readable);
        in.readable = *room;
        in.repaired = true;
    }
    return in;
}

std::optional<json> parse(std::string_view text, std::size_t max_depth, Error* error,
                          Wanted wanted) {
    // The whole document: a Builder that also hears where the reader stopped.
    struct DocumentBuilder : Builder {
        using Builder::Builder;
        Stop stop;
        bool parse_error(std::size_t at, const std::string& token,
                         const nlohmann::detail::exception& e) {
            return stop.parse_error(at, token, e);
        }
    } builder(max_depth, wanted);
    // The reader would stop at a NUL byte. The byte-order mark it skips itself (one: a second is
    // no JSON), and the places told count it.
    if (const Untrusted in = untrusted(text); in.nul) {
        // `nul` counts from after the byte-order mark, so the mark's length is added back.
        if (error) {
            *error = nul_at(text, in.bom + *in.nul);
        }
        return std::nullopt;
    }
    if (json::sax_parse(text.begin(), text.end(), &builder)) {
        return builder.take();
    }
    if (error) {
        *error = builder.too_deep() ? Error{0, 0, Message(Code::JsonTooDeep, {max_depth})}
                                    : error_of(text, builder.stop);
    }
    return std::nullopt;
}

Message describe(const Error& error) {
    if (error.line == 0) {
        return error.what;
    }
    return Message(Code::TextAt, {error.line, error.column, error.what});
}

}  // namespace bounded_json
