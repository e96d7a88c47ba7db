#include "bounded_json.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace bounded_json {

namespace {

// An object's members while it is being read. Unlike the ordered object's own (whose keys are
// const), they move when the vector grows, so no value read so far is ever copied.
using Members = std::vector<std::pair<std::string, json>>;

// The keys of one open object, each found in constant time where the ordered object itself
// would search its members one by one: an open-addressing table of member positions, kept at
// most half full, built once the object has more than a few members.
class KeyIndex {
  public:
    // The position of the key among the members; a new key is added at the end.
    std::size_t find_or_add(Members& members, json::string_t&& key) {
        const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>()(key));
        if (slots.empty()) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == key) {
                    return i;
                }
            }
            if (members.size() < FEW) {
                members.emplace_back(std::move(key), nullptr);
                return members.size() - 1;
            }
            grow(members);
        } else {
            for (std::size_t at = hash & (slots.size() - 1);; at = (at + 1) & (slots.size() - 1)) {
                const Slot& slot = slots[at];
                if (slot.position == 0) {
                    break;
                }
                if (slot.hash == hash && members[slot.position - 1].first == key) {
                    return slot.position - 1;
                }
            }
        }
        members.emplace_back(std::move(key), nullptr);
        if (2 * members.size() > slots.size()) {
            grow(members);
        } else {
            insert(hash, members.size() - 1);
        }
        return members.size() - 1;
    }

  private:
    static constexpr std::size_t FEW = 8;

    struct Slot {
        std::uint32_t position = 0;  // the member's position plus one; 0 for a free slot
        std::uint32_t hash = 0;
    };

    void insert(std::uint32_t hash, std::size_t position) {
        std::size_t at = hash & (slots.size() - 1);
        while (slots[at].position != 0) {
            at = (at + 1) & (slots.size() - 1);
        }
        slots[at] = {static_cast<std::uint32_t>(position + 1), hash};
    }

    void grow(const Members& members) {
        std::size_t size = 4 * FEW;
        while (size < 4 * members.size()) {
            size *= 2;
        }
        slots.assign(size, Slot{});
        for (std::size_t i = 0; i < members.size(); ++i) {
            insert(static_cast<std::uint32_t>(std::hash<std::string_view>()(members[i].first)), i);
        }
    }

    std::vector<Slot> slots;
};

// Builds the document from the parser's events. Depth is a count kept as the events come, so
// no event ever looks back at what was read before; the values of members the caller does not
// want are read past without being built.
class Builder {
  public:
    Builder(std::size_t max_depth, Wanted wanted) : max_depth(max_depth), wanted(wanted) {}

    json root;
    bool too_deep = false;
    std::size_t error_at = 0;
    std::string error_what;

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(json::number_integer_t v) { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
    bool string(json::string_t& v) { return put(std::move(v)); }
    bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_array() { return close(); }

    bool end_object() {
        if (skipped == 0) {
            Open& top = opened.back();
            auto& members =
                static_cast<json::object_t::Container&>(*top.value->get_ptr<json::object_t*>());
            members.reserve(top.members.size());
            for (auto& [k, v] : top.members) {
                members.emplace_back(std::move(k), std::move(v));
            }
        }
        return close();
    }

    bool key(json::string_t& k) {
        if (skipped > 0) {
            return true;
        }
        if (wanted && !wanted(opened.size() - 1, k)) {
            skip_value = true;
            return true;
        }
        Open& top = opened.back();
        member = &top.members[top.keys.find_or_add(top.members, std::move(k))].second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) {
        // The reader counts the character it stopped at as read.
        error_at = position > 0 ? position - 1 : 0;
        error_what = e.what();
        return false;
    }

  private:
    template <class V>
    bool put(V&& value) {
        if (skipped == 0 && !skip_value) {
            place(json(std::forward<V>(value)));
        }
        skip_value = false;
        return true;
    }

    json* place(json value) {
        if (opened.empty()) {
            root = std::move(value);
            return &root;
        }
        json& top = *opened.back().value;
        if (top.is_array()) {
            top.get_ptr<json::array_t*>()->push_back(std::move(value));
            return &top.get_ptr<json::array_t*>()->back();
        }
        *member = std::move(value);
        return member;
    }

    bool open(json container) {
        if (++depth > max_depth) {
            too_deep = true;
            return false;
        }
        if (skipped > 0 || skip_value) {
            skip_value = false;
            ++skipped;
            return true;
        }
        json* value = place(std::move(container));
        opened.push_back({value, {}, {}});
        return true;
    }

    bool close() {
        --depth;
        if (skipped > 0) {
            --skipped;
        } else {
            opened.pop_back();
        }
        return true;
    }

    // A container being built: only the last one grows, so no other moves meanwhile.
    struct Open {
        json* value;
        Members members;  // an object's, until it closes
        KeyIndex keys;
    };

    std::size_t max_depth;
    Wanted wanted;
    std::size_t depth = 0;     // containers open, built or not
    std::vector<Open> opened;  // outermost first
    std::size_t skipped = 0;   // containers open inside a value that is not wanted
    bool skip_value = false;   // the next value belongs to a member that is not wanted
    json* member = nullptr;    // the value of the object member whose key came last
};

// The message of the JSON library without its prefix and its own (byte-counted) place.
std::string reason(const std::string& message) {
    const std::size_t colon = message.find(": ");
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

Error error_at(std::string_view text, std::size_t offset, std::string what) {
    Error e;
    e.line = 1;
    e.column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++e.line;
            e.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++e.column;
        }
    }
    e.what = std::move(what);
    return e;
}

}  // namespace

std::optional<json> parse(std::string_view text, std::size_t max_depth, Error* error,
                          Wanted wanted) {
    // The reader takes a NUL byte for the end of the text and would stop reading there.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        if (error) {
            *error = error_at(text,
                              static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()),
                              "a NUL byte");
        }
        return std::nullopt;
    }
    Builder builder(max_depth, wanted);
    if (json::sax_parse(text, &builder)) {
        return std::move(builder.root);
    }
    if (error) {
        if (builder.too_deep) {
            *error = {0, 0, "nested more than " + std::to_string(max_depth) + " levels deep"};
        } else {
            *error = error_at(text, builder.error_at, reason(builder.error_what));
        }
    }
    return std::nullopt;
}

std::string describe(const Error& error) {
    if (error.line == 0) {
        return error.what;
    }
    return "line " + std::to_string(error.line) + ", column " + std::to_string(error.column) +
           ": " + error.what;
}

}  // namespace bounded_json
