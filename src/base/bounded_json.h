// Reading JSON that anyone may have written, in time and memory linear in its size.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_object.h"
#include "message.h"

namespace bounded_json {

// Objects keep their members in the file's order and find each in constant time.
using json = nlohmann::basic_json<json_object::Object>;

// Where and why a text is no JSON that may be read. `line` and `column` count from 1 (the
// column in characters); 0 when the place is not known.
struct Error {
    std::size_t line = 0;
    std::size_t column = 0;
    Message what;
};

// A text from outside, looked over before the JSON reader has it: a byte-order mark is no part
// of the JSON, the reader would take a NUL byte for the end of the text, and it refuses bytes
// that are not UTF-8.
struct Untrusted {
    std::size_t bom = 0;             // bytes of a leading byte-order mark: 0 or 3
    std::string_view text;           // what follows the mark
    std::optional<std::size_t> nul;  // where in `text` its first NUL byte is
    // `text` up to its first NUL byte; with each byte that is not UTF-8 made U+FFFD, when room
    // was given for that (one character for one byte, so that places told stay right).
    std::string_view readable;
    bool repaired = false;  // some byte of `readable` was not UTF-8
};

// The text looked over; `room`, when given, holds a repaired `readable`.
Untrusted untrusted(std::string_view text, std::string* room = nullptr);

// Whether the member of this key, in an object nested `depth` levels deep (0: the top level's
// members), is wanted in the document. Those that are not are read past but not built.
using Wanted = bool (*)(std::size_t depth, std::string_view key);

// The document, members in the file's order; a repeated key keeps its first place and its last
// value. A NUL byte, anything but white space after the value, and nesting deeper than
// `max_depth` containers anywhere make the text unreadable, as bad syntax does. A leading
// byte-order mark is skipped. Without `wanted`, every member is built.
std::optional<json> parse(std::string_view text, std::size_t max_depth, Error* error = nullptr,
                          Wanted wanted = nullptr);

// TextAt(line, column, what), or `what` alone when the place is not known.
Message describe(const Error& error);

// The error for a reader's stop at `offset` bytes into the text, for the reason given.
Error error_at(std::string_view text, std::size_t offset, Message what);

// The error of a NUL byte `offset` bytes into the text.
inline Error nul_at(std::string_view text, std::size_t offset) {
    return error_at(text, offset, Message(Code::JsonNulByte));
}

// What went wrong, in the words of the JSON library's message but without its prefix, its place
// (error_at gives that in characters) and its quote of the text read: "invalid literal",
// "unexpected ','; expected '}'". JsonSyntax(reason) says it.
std::string reason(const std::string& library_message);

// Where and why a JSON reader stopped at bad syntax: `position` in characters read, the last
// one counted, as the library tells it. A handler of the library's SAX interface passes its
// parse_error here.
struct Stop {
    bool stopped = false;
    std::size_t position = 0;
    std::string message;

    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& e) {
        stopped = true;
        position = at;
        message = e.what();
        return false;
    }
};

// The error of a stop in the text: its place, and JsonEndsTooSoon at the end of the text, else
// JsonSyntax with the reader's reason.
Error error_of(std::string_view text, const Stop& stop);

// Builds one value from a JSON reader's events (the library's SAX interface), as parse()
// does: for readers of their own that build only some values of a document. Depth is a count
// kept as the events come, so no event ever looks back at what was read before.
class Builder {
  public:
    explicit Builder(std::size_t max_depth, Wanted wanted = nullptr)
        : max_depth(max_depth), wanted(wanted) {}

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(json::number_integer_t v) { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
    bool string(json::string_t& v) { return put(std::move(v)); }
    bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(json::string_t& k);

    // Whether the value is whole: nothing is open any more.
    bool done() const { return depth == 0; }
    // Nesting went deeper than the limit: the reader was told to stop.
    bool too_deep() const { return deep; }
    // An object built had a key twice: its first value is gone.
    bool repeated_key() const { return repeats; }
    // The value built; the builder starts over.
    json take() { return std::exchange(root, json()); }

  private:
    template <class V>
    bool put(V&& value) {
        if (skipped == 0 && !skip_value) {
            place(json(std::forward<V>(value)));
        }
        skip_value = false;
        return true;
    }
    json* place(json value);
    bool open(json container);
    bool close();

    std::size_t max_depth;
    Wanted wanted;
    json root;
    bool deep = false;
    bool repeats = false;
    std::size_t depth = 0;  // containers open, built or not
    // The containers being built, outermost first. Only the innermost grows, so none of them
    // moves while it is open.
    std::vector<json*> opened;
    std::size_t skipped = 0;  // containers open inside a value that is not wanted
    bool skip_value = false;  // the next value belongs to a member that is not wanted
    json* member = nullptr;   // the value of the object member whose key came last
};

}  // namespace bounded_json
