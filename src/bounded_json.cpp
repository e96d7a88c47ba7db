/*
 * Builds a document from the events of the JSON library's reader, without recursion of its own.
 * Each open container sits on a stack; an object's members gather in a plain vector, with KeyIndex
 * finding repeated keys, and move into the JSON object when it closes. Unwanted values pass
 * through the same events and count towards the depth limit, but are not stored. parse() runs the
 * reader and turns a failure into a place and a reason.
 */
#include "bounded_json.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace bounded_json {

namespace {

// Up to this many members, comparing the keys one by one does without a table.
constexpr std::size_t FEW = 8;

std::uint32_t hash_of(std::string_view key) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(key));
}

// The whole document: a Builder that also hears where the reader stopped.
class DocumentBuilder : public Builder {
  public:
    using Builder::Builder;

    std::size_t error_at = 0;
    std::string error_what;

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) {
        // The reader counts the character it stopped at as read.
        error_at = position > 0 ? position - 1 : 0;
        error_what = e.what();
        return false;
    }
};

}  // namespace

// A new member starts as null, and the caller fills in its value later. The first eight keys are
// found by scanning; the ninth builds the table, and from then on every new member must be entered
// in it.
std::size_t KeyIndex::find_or_add(Members& members, std::string&& key) {
    const std::uint32_t hash = hash_of(key);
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
        // The table's size is a power of two, so the mask wraps the index around. It is at most
        // half full, so the probe ends at a free slot if the key is not there.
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
    // grow() enters every member, the new one included, so only the other branch inserts. With 32
    // slots, the 17th member makes 34 > 32 and the table grows to 128.
    if (2 * members.size() > slots.size()) {
        grow(members);
    } else {
        insert(hash, members.size() - 1);
    }
    return members.size() - 1;
}

void KeyIndex::insert(std::uint32_t hash, std::size_t position) {
    std::size_t at = hash & (slots.size() - 1);
    while (slots[at].position != 0) {
        at = (at + 1) & (slots.size() - 1);
    }
    slots[at] = {static_cast<std::uint32_t>(position + 1), hash};
}

void KeyIndex::grow(const Members& members) {
    std::size_t size = 4 * FEW;
    while (size < 4 * members.size()) {
        size *= 2;
    }
    slots.assign(size, Slot{});
    for (std::size_t i = 0; i < members.size(); ++i) {
        insert(hash_of(members[i].first), i);
    }
}

void append_members(json& object, Members&& members) {
    // The ordered object's own insertion looks for the key first; its container does not.
    auto& into = static_cast<json::object_t::Container&>(*object.get_ptr<json::object_t*>());
    // `object` must already hold an object: get_ptr gives null for other kinds. Reserving once
    // avoids moving the members repeatedly.
    into.reserve(into.size() + members.size());
    for (auto& [k, v] : members) {
        into.emplace_back(std::move(k), std::move(v));
    }
}

bool Builder::end_object() {
    // An object inside an unwanted value was not put on the stack, so the top entry is not its
    // own.
    if (skipped == 0) {
        Open& top = opened.back();
        append_members(*top.value, std::move(top.members));
    }
    return close();
}

bool Builder::key(json::string_t& k) {
    if (skipped > 0) {
        return true;
    }
    // Depth here counts the built containers around the key, less one, so the top level's members
    // are at 0. The flag set below lasts until the next value, which uses it up.
    if (wanted && !wanted(opened.size() - 1, k)) {
        skip_value = true;
        return true;
    }
    Open& top = opened.back();
    // The pointer holds until another key is added to this object, and the value arrives before
    // that. Nested objects have vectors of their own.
    member = &top.members[top.keys.find_or_add(top.members, std::move(k))].second;
    return true;
}

// Stores the value at the root, at the end of the open array or in the current member, and returns
// its address for open() to keep. That address stays good because the parent gains nothing until
// the child closes. Assigning over a member is what makes a repeated key take its last value.
json* Builder::place(json value) {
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

bool Builder::open(json container) {
    // Depth is counted before any skipping, so unwanted values cannot nest deeper either. With a
    // limit of 2, the third container in "[[[" stops the reader.
    if (++depth > max_depth) {
        deep = true;
        return false;
    }
    if (skipped > 0 || skip_value) {
        // The flag becomes a count here, so that everything up to the matching close is skipped.
        skip_value = false;
        ++skipped;
        return true;
    }
    json* value = place(std::move(container));
    opened.push_back({value, {}, {}});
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

Error error_at(std::string_view text, std::size_t offset, const std::string& library_message) {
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
    // Without the library's prefix and its own, byte-counted place.
    const std::size_t colon = library_message.find(": ");
    e.what = colon == std::string::npos ? library_message : library_message.substr(colon + 2);
    return e;
}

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
    DocumentBuilder builder(max_depth, wanted);
    if (json::sax_parse(text, &builder)) {
        return builder.take();
    }
    if (error) {
        if (builder.too_deep()) {
            *error = {0, 0, "nested more than " + std::to_string(max_depth) + " levels deep"};
        } else {
            *error = error_at(text, builder.error_at, builder.error_what);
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
