/*
 * Reads a player list's JSON text into a PlayerList and writes one back without losing the members
 * this program does not know. The parser sends its events to ListReader, whose stack of open
 * containers tells what each value belongs to. Known members go into typed fields, and when the
 * list is kept, the same events also feed a builder that makes the raw JSON of each entry and of
 * the file's other members. A bad entry is noted as a problem and reading goes on, while a fault
 * of the whole file makes a handler return false, which stops the parser. Writing then lays the
 * typed fields over the raw JSON.
 */
#include "player_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "bounded_json.h"
#include "steamid.h"

namespace {

using json = nlohmann::ordered_json;

// Far deeper than the format goes (an entry's last_seen is the third level).
constexpr std::size_t MAX_DEPTH = 32;

// The account a steamid names, read as the program reads IDs anywhere (a small number is an
// account number); 0 for none. Values below 2^32 name no account of any universe.
std::uint64_t account_of(std::string_view text) {
    // The upper 32 bits of a 64-bit Steam ID hold its universe, type and instance.
    // 76561197960265729 >> 32 is 0x01100001, so it is kept; a result such as 5 has nothing there
    // and becomes 0.
    const std::uint64_t id = make_steam64(text);
    return id >> 32 == 0 ? 0 : id;
}

// What a container being read is, as far as the list is concerned.
enum class Part { Top, Players, Entry, Attributes, LastSeen, Proof, FileInfo, Other };

std::string in_quotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Reads a list straight from the reader's events: the entries' known members go into the
// entries as they come; nothing else is built, unless the list is kept for writing it back,
// when each entry and each of the file's other members is also built whole.
class ListReader {
  public:
    ListReader(const std::string& file, bool keep) : file(file), keep(keep) {}

    PlayerList list;
    std::vector<std::string> problems;
    std::optional<std::string> fatal;  // why the file is no list at all
    std::size_t error_at = 0;
    std::string error_what;
    bool too_deep = false;
    bool has_players = false;

    // Null, boolean and fractional values reach no typed field. An entry whose only "steamid" is
    // one of these leaves steamid_seen false, and finish_entry reports it as having none.
    bool null() {
        return scalar([](auto& b) { return b.null(); });
    }
    bool boolean(bool v) {
        return scalar([&](auto& b) { return b.boolean(v); });
    }
    bool number_integer(json::number_integer_t v) {
        number(v, v > 0 ? static_cast<std::uint64_t>(v) : 0);
        return scalar([&](auto& b) { return b.number_integer(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        // A value above INT64_MAX has no signed form and is passed as -1, which number() takes as
        // neither an ID nor a time.
        number(v <= static_cast<std::uint64_t>(INT64_MAX) ? static_cast<std::int64_t>(v) : -1, v);
        return scalar([&](auto& b) { return b.number_unsigned(v); });
    }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return scalar([&](auto& b) { return b.number_float(v, s); });
    }
    bool string(json::string_t& v) {
        // Read before the builder gets the string: a handler of these events may move the text out
        // of it.
        text(v);
        return scalar([&](auto& b) { return b.string(v); });
    }
    bool binary(json::binary_t& v) {
        return scalar([&](auto& b) { return b.binary(v); });
    }
    bool start_object(std::size_t n) {
        return open(true, [&](auto& b) { return b.start_object(n); });
    }
    bool start_array(std::size_t n) {
        return open(false, [&](auto& b) { return b.start_array(n); });
    }
    bool end_object() {
        return close([](auto& b) { return b.end_object(); });
    }
    bool end_array() {
        return close([](auto& b) { return b.end_array(); });
    }

    bool key(json::string_t& k) {
        // Copied before the builder can move from it. Inside an array this still holds some
        // earlier key, so code that looks at `member` must first check with here() that it is in
        // an object.
        member = k;
        return !capturing || builder.key(k);
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) {
        // The parser counts the bytes it has read, so an error at the third byte comes as 3 and is
        // kept as offset 2. Position 0 is kept as it is, since subtracting would wrap around.
        error_at = position > 0 ? position - 1 : 0;
        error_what = e.what();
        return false;
    }

  private:
    // The part the next value is in.
    Part here() const { return parts.empty() ? Part::Other : parts.back(); }

    // Hands an event to the builder while a value is being captured, and stores the value once it
    // is complete. False stops the parser.
    template <class Event>
    bool forward(Event event) {
        if (!capturing) {
            return true;
        }
        if (!event(builder)) {
            too_deep = builder.too_deep();
            return false;
        }
        if (builder.done()) {
            capturing = false;
            json value = builder.take();
            // open() pushes after the capture starts and close() pops before it comes here, so the
            // stack is again as it was when the value began: one part deep for a member of the
            // file, two (Top, Players) for an entry.
            if (parts.size() == 1) {
                list.kept[capture_member] = std::move(value);
            } else {
                entry.kept = std::move(value);
            }
        }
        return true;
    }

    // Takes each value that is no container. The checks come before start_capture, so a bare value
    // among the players is reported and counted but not captured, and is gone when the list is
    // written back.
    template <class Event>
    bool scalar(Event event) {
        if (parts.empty()) {
            fatal = "it holds no JSON object";
            return false;
        }
        if (here() == Part::Top && member == "players") {
            fatal = "\"players\" is not a list of entries";
            return false;
        }
        if (here() == Part::Players) {
            problem("is not an object");
            ++index;
            return true;
        }
        start_capture();
        return forward(event);
    }

    // Decides from the surrounding part and the last key what a new container is. One of an
    // unexpected kind, such as "attributes" given as an object, becomes Other, and what it holds
    // reaches no typed field.
    template <class Event>
    bool open(bool object, Event event) {
        // Checked here because the builder sees nothing outside a capture. With 32 containers
        // open, the 33rd is refused.
        if (parts.size() >= MAX_DEPTH) {
            too_deep = true;
            return false;
        }
        const Part at = here();
        Part part = Part::Other;
        if (parts.empty()) {
            if (!object) {
                fatal = "it holds no JSON object";
                return false;
            }
            part = Part::Top;
        } else if (at == Part::Top && member == "players") {
            if (object) {
                fatal = "\"players\" is not a list of entries";
                return false;
            }
            has_players = true;
            part = Part::Players;
        } else if (at == Part::Top && member == "file_info" && object) {
            part = Part::FileInfo;
        } else if (at == Part::Players) {
            if (object) {
                part = Part::Entry;
                entry = ListEntry{};
            } else {
                problem("is not an object");
            }
        } else if (at == Part::Entry) {
            if (member == "attributes" && !object) {
                part = Part::Attributes;
            } else if (member == "last_seen" && object) {
                part = Part::LastSeen;
            } else if (member == "proof" && !object) {
                part = Part::Proof;
            } else if (member == "steamid") {
                // Marked as seen so that finish_entry does not report the same entry again as
                // having no "steamid"; the ID 0 makes it drop the entry.
                problem("\"steamid\" is neither text nor a number");
                steamid_seen = true;
                entry.steamid = 0;
            }
        }
        // Must come before the push, as start_capture asks here() for the container around this
        // one, and before forward, so that the builder gets the opening event too.
        if (part == Part::Entry || (at == Part::Top && part != Part::Players)) {
            start_capture();
        }
        parts.push_back(part);
        return forward(event);
    }

    template <class Event>
    bool close(Event event) {
        const Part part = parts.back();
        parts.pop_back();
        if (!forward(event)) {
            return false;
        }
        // Comes after forward, which has just put a kept entry's raw JSON into entry.kept, and
        // before the count goes up, so that a problem found here bears this entry's number.
        if (part == Part::Entry) {
            finish_entry();
        }
        // Entries that are no containers were counted as they came.
        if (here() == Part::Players) {
            ++index;
        }
        return true;
    }

    // What the current event's value is, captured whole: each entry, and each member of the
    // file but "players", when the list is kept.
    void start_capture() {
        const Part at = here();
        if (keep && !capturing &&
            (at == Part::Players || (at == Part::Top && member != "players"))) {
            capturing = true;
            // Remembered apart from `member`, which the keys inside the value will have
            // overwritten by the time it is complete.
            capture_member = member;
        }
    }

    void text(const std::string& v) {
        switch (here()) {
            case Part::Entry:
                if (member == "steamid") {
                    const std::uint64_t id = account_of(v);
                    if (id == 0) {
                        problem("\"steamid\": " + in_quotes(v) + " is no Steam ID");
                    }
                    entry.steamid = id;
                    steamid_seen = true;
                }
                break;
            case Part::Attributes:
                // Going through set() keeps each attribute once: ["cheater", "cheater"] gives one.
                entry.set(v, true);
                break;
            case Part::LastSeen:
                if (member == "player_name") {
                    entry.seen_name = v;
                }
                break;
            case Part::Proof:
                entry.proof.push_back(v);
                break;
            case Part::FileInfo:
                // An empty title counts as none, so that read_player_list puts the file's name in
                // its place.
                if (member == "title" && !v.empty()) {
                    list.title = v;
                }
                break;
            default:
                break;
        }
    }

    // Takes a number in both forms: the sign decides whether it can be an ID or a time, and the
    // unsigned form carries the ID. The ID is read as decimal text, so 5 and "5" name the same
    // account.
    void number(std::int64_t signed_value, std::uint64_t unsigned_value) {
        if (here() == Part::Entry && member == "steamid") {
            const std::uint64_t id =
                signed_value < 0 ? 0 : account_of(std::to_string(unsigned_value));
            if (id == 0) {
                problem("\"steamid\": " + std::to_string(signed_value) + " is no Steam ID");
            }
            entry.steamid = id;
            steamid_seen = true;
        } else if (here() == Part::LastSeen && member == "time" && signed_value >= 0) {
            entry.seen_time = signed_value;
        }
    }

    // An entry with ID 0 is dropped without a word, since its problem was noted when the "steamid"
    // was read. The state is then cleared, or the next entry would inherit this one's ID mark.
    void finish_entry() {
        if (!steamid_seen) {
            problem("has no \"steamid\"");
        } else if (entry.steamid != 0) {
            list.entries.push_back(std::move(entry));
        }
        steamid_seen = false;
        entry = ListEntry{};
    }

    void problem(const std::string& what) {
        // `index` counts from 0 and includes the entries that were dropped, so the number shown is
        // the place in the file: index 3 is "entry 4".
        problems.push_back(file + ": entry " + std::to_string(index + 1) + " " + what);
    }

    // Held by reference: the name given to the constructor must outlive the reader.
    const std::string& file;
    bool keep;
    // One part for each open container, the innermost last; empty until the top object opens.
    std::vector<Part> parts;
    std::string member;  // the key whose value comes next
    std::size_t index = 0;
    ListEntry entry;
    bool steamid_seen = false;
    bounded_json::Builder builder{MAX_DEPTH};
    bool capturing = false;
    std::string capture_member;
};

}  // namespace

bool ListEntry::has(std::string_view attribute) const {
    return std::find(attributes.begin(), attributes.end(), attribute) != attributes.end();
}

// Returns whether anything changed: switching on an attribute that is there, or off one that is
// not, does nothing and gives false. A new one goes to the end, so the others keep their order.
bool ListEntry::set(std::string_view attribute, bool on) {
    const auto it = std::find(attributes.begin(), attributes.end(), attribute);
    if (on == (it != attributes.end())) {
        return false;
    }
    if (on) {
        attributes.emplace_back(attribute);
    } else {
        attributes.erase(it);
    }
    return true;
}

// The list is set only when the whole text was read, but problems may come with it, one for each
// flaw found in an entry. Pass `keep` for a list that will be written back, or write_player_list
// has no raw JSON to carry unknown members over from.
ListRead read_player_list(std::string_view text, const std::string& file_name, bool keep) {
    ListRead result;
    ListReader reader(file_name, keep);
    // The JSON library takes a NUL byte between values for the end of the text and would ignore
    // what follows without an error, so a text holding one is refused before parsing.
    const void* nul = std::memchr(text.data(), '\0', text.size());
    bool read = !nul && json::sax_parse(text, &reader);
    // To the parser {} is a good document, so the missing member has to be noticed here.
    if (read && !reader.has_players) {
        reader.fatal = "it has no \"players\"";
        read = false;
    }
    result.problems = std::move(reader.problems);
    if (read) {
        result.list = std::move(reader.list);
        if (result.list->title.empty()) {
            result.list->title = file_name;
        }
        return result;
    }
    // Whatever made it no list is what the user needs to hear first.
    std::string why;
    // The order matters: with a NUL the parser never ran, and when a handler stopped it,
    // parse_error was not called and error_what is empty. Only the last branch has a parser's
    // message to show.
    if (nul) {
        why = bounded_json::describe(bounded_json::error_at(
            text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()),
            "a NUL byte"));
    } else if (reader.fatal) {
        why = "no player list: " + *reader.fatal;
    } else if (reader.too_deep) {
        why = "nested more than " + std::to_string(MAX_DEPTH) + " levels deep";
    } else {
        why = bounded_json::describe(
            bounded_json::error_at(text, reader.error_at, reader.error_what));
    }
    result.problems.insert(result.problems.begin(), file_name + ": " + why);
    return result;
}

namespace {

// The account as the format writes it: in Steam3 text, unless that would not read back to the
// same account (an unusual universe or instance), then as the 64-bit number.
json steamid_json(std::uint64_t account) {
    std::string steam3 = SteamID(std::to_string(account)).as_steam3();
    if (make_steam64(steam3) == account) {
        return steam3;
    }
    return account;
}

// Sets a member, in its place when the object has it, else at its end.
void set_member(json& object, const char* key, json value) {
    object[key] = std::move(value);
}

// Starts from the entry's raw JSON, when there is one, so that unknown members and the order of
// all members stay; an entry made in the program starts from an empty object.
json entry_json(const ListEntry& e) {
    json out = e.kept.is_object() ? e.kept : json::object();
    // The account as the file wrote it, when that still reads as the same one.
    const auto written = out.find("steamid");
    // Compares accounts, not spellings: an entry written as "STEAM_0:1:0" keeps that text as long
    // as it still names e.steamid. `written` must not be used past this point, because adding a
    // member to an ordered_json can move the others.
    const bool same = written != out.end() &&
                      ((written->is_string() &&
                        account_of(written->get_ref<const std::string&>()) == e.steamid) ||
                       (written->is_number_unsigned() &&
                        account_of(std::to_string(written->get<std::uint64_t>())) == e.steamid));
    if (!same) {
        set_member(out, "steamid", steamid_json(e.steamid));
    }
    set_member(out, "attributes", e.attributes);
    // With neither field known, a "last_seen" from the file stays as it was. Otherwise the known
    // fields are set within it, and its other members remain.
    if (e.seen_time || e.seen_name) {
        json seen = out.contains("last_seen") && out["last_seen"].is_object() ? out["last_seen"]
                                                                              : json::object();
        if (e.seen_name) {
            seen["player_name"] = *e.seen_name;
        }
        if (e.seen_time) {
            seen["time"] = *e.seen_time;
        }
        set_member(out, "last_seen", std::move(seen));
    }
    // Proof that is not text, which is not read here, stays after the texts.
    json proof(e.proof);
    if (const auto kept = out.find("proof"); kept != out.end() && kept->is_array()) {
        for (const json& item : *kept) {
            // Texts are skipped because e.proof already holds those to be written; copying them
            // would double them, or bring back one that was removed. A file's ["a", 5, "b"] comes
            // out as ["a", "b", 5].
            if (!item.is_string()) {
                proof.push_back(item);
            }
        }
    }
    if (proof.empty()) {
        out.erase("proof");
    } else {
        set_member(out, "proof", std::move(proof));
    }
    return out;
}

}  // namespace

// Members come out in the order they are added here: the schema, the file's other members in their
// old order, then the players, wherever they stood before.
std::string write_player_list(const PlayerList& list) {
    json doc = json::object();
    doc["$schema"] = PLAYER_LIST_SCHEMA;
    for (const auto& [k, v] : list.kept.items()) {
        // A "$schema" kept from the file is passed over, so that PLAYER_LIST_SCHEMA stands.
        if (k != "$schema" && k != "players") {
            doc[k] = v;
        }
    }
    json players = json::array();
    for (const ListEntry& e : list.entries) {
        players.push_back(entry_json(e));
    }
    doc["players"] = std::move(players);
    // With the replace handler, bytes that are not valid UTF-8, as a name may hold, become U+FFFD;
    // the default handler would throw and nothing would be written.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
