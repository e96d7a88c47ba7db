// Reading JSON that anyone may have written, in time and memory linear in its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace bounded_json {

using json = nlohmann::ordered_json;

// Where and why a text is no JSON that may be read. `line` and `column` count from 1 (the
// column in characters); 0 when the place is not known.
struct Error {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string what;
};

// Whether the member of this key, in an object nested `depth` levels deep (0: the top level's
// members), is wanted in the document. Those that are not are read past but not built.
using Wanted = bool (*)(std::size_t depth, std::string_view key);

// The document, members in the file's order; a repeated key keeps its first place and its last
// value. A NUL byte, anything but white space after the value, and nesting deeper than
// `max_depth` containers anywhere make the text unreadable, as bad syntax does. A leading
// byte-order mark is skipped. Without `wanted`, every member is built.
std::optional<json> parse(std::string_view text, std::size_t max_depth, Error* error = nullptr,
                          Wanted wanted = nullptr);

// "line 3, column 7: <what>", or <what> alone when the place is not known.
std::string describe(const Error& error);

// The error for a reader's stop at `offset` bytes into the text, for the reason the JSON
// library gave.
Error error_at(std::string_view text, std::size_t offset, const std::string& library_message);

// An object's members while it is being read. Unlike the ordered object's own (whose keys are
// const), they move when the vector grows, so no value read so far is ever copied.
using Members = std::vector<std::pair<std::string, json>>;

// Moves the members into the object, after those it has, with no search for their keys: they
// must be keys it does not have, each once.
void append_members(json& object, Members&& members);

// The keys of one object being read, each found in constant time where the ordered object
// itself would search its members one by one: an open-addressing table of member positions,
// kept at most half full, built once the object has more than a few members.
class KeyIndex {
  public:
    // The position of the key among the members; a new key is added at the end.
    std::size_t find_or_add(Members& members, std::string&& key);

  private:
    struct Slot {
        std::uint32_t position = 0;  // the member's position plus one; 0 for a free slot
        std::uint32_t hash = 0;
    };
    void insert(std::uint32_t hash, std::size_t position);
    void grow(const Members& members);

    std::vector<Slot> slots;
};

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
    bool end_object();
    bool end_array() { return close(); }
    bool key(json::string_t& k);

    // Whether the value is whole: nothing is open any more.
    bool done() const { return depth == 0; }
    // Nesting went deeper than the limit: the reader was told to stop.
    bool too_deep() const { return deep; }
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

    // A container being built: only the last one grows, so no other moves meanwhile.
    struct Open {
        json* value;
        Members members;  // an object's, until it closes
        KeyIndex keys;
    };

    std::size_t max_depth;
    Wanted wanted;
    json root;
    bool deep = false;
    std::size_t depth = 0;     // containers open, built or not
    std::vector<Open> opened;  // outermost first
    std::size_t skipped = 0;   // containers open inside a value that is not wanted
    bool skip_value = false;   // the next value belongs to a member that is not wanted
    json* member = nullptr;    // the value of the object member whose key came last
};

}  // namespace bounded_json
