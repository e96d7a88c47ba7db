#include "list_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bounded_json.h"
#include "legible.h"
#include "steamid.h"

using bounded_json::json;

struct Kept::Value {
    json doc;
};

// The one way into what a Kept holds.
struct KeptAccess {
    static const json* get(const Kept& kept) { return kept.value ? &kept.value->doc : nullptr; }
    static Kept make(json value) {
        Kept kept;
        kept.value = std::make_shared<const Kept::Value>(Kept::Value{std::move(value)});
        return kept;
    }
};

namespace {

// Far deeper than the format goes (an entry's last_seen is the third level).
constexpr std::size_t MAX_DEPTH = 32;

// The account a steamid names, read as the program reads IDs anywhere (a small number is an
// account number); 0 for none. Values below 2^32 name no account of any universe.
std::uint64_t account_of(std::string_view text) {
    const std::uint64_t id = make_steam64(text);
    return id >> 32 == 0 ? 0 : id;
}

// The members the format names, told apart once per key rather than at every value.
enum class Name {
    Players,
    FileInfo,
    Title,
    UpdateUrl,
    Steamid,
    Attributes,
    LastSeen,
    Time,
    PlayerName,
    Proof,
    Other
};

Name name_of(std::string_view key) {
    static constexpr std::pair<std::string_view, Name> NAMES[] = {{"players", Name::Players},
                                                                  {"file_info", Name::FileInfo},
                                                                  {"title", Name::Title},
                                                                  {"update_url", Name::UpdateUrl},
                                                                  {"steamid", Name::Steamid},
                                                                  {"attributes", Name::Attributes},
                                                                  {"last_seen", Name::LastSeen},
                                                                  {"time", Name::Time},
                                                                  {"player_name", Name::PlayerName},
                                                                  {"proof", Name::Proof}};
    for (const auto& [text, name] : NAMES) {
        if (key == text) {
            return name;
        }
    }
    return Name::Other;
}

// What a container being read is, as far as the list is concerned.
enum class Part { Top, Players, Entry, Attributes, LastSeen, Proof, FileInfo, Other };

// Reads a list straight from the reader's events: the entries' known members go into the
// entries as they come; nothing else is built, unless the list is kept for writing it back,
// when each entry and each of the file's other members is also built whole. Texts are taken
// as the file has them, bytes that are not UTF-8 made U+FFFD, as a pasted listing's are.
class ListReader {
  public:
    ListReader(const std::string& file, bool keep, const std::atomic<bool>* cancelled)
        : file(file), keep(keep), cancelled(cancelled) {}

    PlayerList list;
    // The file's members kept but "players", in its order.
    json kept = json::object();
    std::vector<Message> problems;
    Code fatal = Code::None;  // why the file is no list at all
    bool too_deep = false;
    bool has_players = false;
    bounded_json::Stop stop;
    // What of a kept file cannot be written back as it was, beside a key written twice.
    Message lossy;

    // The JSON reader's events. The values go to the entry they belong to; only a value that is
    // kept whole is also made a JSON value.
    bool null() {
        return scalar([](auto& b) { return b.null(); });
    }
    bool boolean(bool v) {
        return scalar([&](auto& b) { return b.boolean(v); });
    }
    bool number_integer(json::number_integer_t v) {
        number(v, std::nullopt);
        return scalar([&](auto& b) { return b.number_integer(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        number(v <= static_cast<std::uint64_t>(INT64_MAX) ? std::optional<std::int64_t>(v)
                                                          : std::nullopt,
               v);
        return scalar([&](auto& b) { return b.number_unsigned(v); });
    }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        // A number past what a double holds, or a whole one past 2^64, is not written back as it
        // was.
        if (keep && (!std::isfinite(v) || s.find_first_of(".eE") == std::string::npos)) {
            lossy = Message(Code::ListLossyLargeNumber);
        }
        if (here() == Part::Entry && name == Name::Steamid) {
            problem(Code::ListEntryNumberNoSteamId, {legible::cut(s, legible::EXCERPT)});
            steamid_seen = true;
            entry.steamid = 0;
        }
        return scalar([&](auto& b) { return b.number_float(v, s); });
    }
    bool string(json::string_t& v) {
        text(v);
        return scalar([&](auto& b) { return b.string(v); });
    }
    bool binary(json::binary_t&) { return true; }
    bool start_object(std::size_t) {
        return open(true, [](auto& b) { return b.start_object(0); });
    }
    bool start_array(std::size_t) {
        return open(false, [](auto& b) { return b.start_array(0); });
    }
    bool end_object() {
        return close([](auto& b) { return b.end_object(); });
    }
    bool end_array() {
        return close([](auto& b) { return b.end_array(); });
    }
    bool parse_error(std::size_t at, const std::string& token,
                     const nlohmann::detail::exception& e) {
        return stop.parse_error(at, token, e);
    }
    bool key(json::string_t& k) {
        name = name_of(k);
        if (capturing) {
            return builder.key(k);
        }
        // Kept for the capture of a member of the file, which starts with the value's first
        // event. Copied: the reader's own buffer keeps its room for the texts to come.
        if (keep && parts.size() == 1) {
            member = k;
        }
        return true;
    }

    bool keep_whole() const { return keep; }
    bool repeated_key() const { return builder.repeated_key(); }

  private:
    // The part the next value is in.
    Part here() const { return parts.empty() ? Part::Other : parts.back(); }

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
            if (parts.size() == 1) {
                kept[std::move(member)] = std::move(value);
            } else {
                entry.kept = KeptAccess::make(std::move(value));
            }
        }
        return true;
    }

    template <class Event>
    bool scalar(Event event) {
        if (parts.empty()) {
            fatal = Code::ListNoObject;
            return false;
        }
        if (here() == Part::Top && name == Name::Players) {
            fatal = Code::ListPlayersNotAList;
            return false;
        }
        if (here() == Part::Players) {
            problem(Code::ListEntryNotAnObject);
            start_capture();
            const bool read = forward(event);
            keep_unread();
            ++index;
            return read;
        }
        start_capture();
        return forward(event);
    }

    template <class Event>
    bool open(bool object, Event event) {
        if (parts.size() >= MAX_DEPTH) {
            too_deep = true;
            return false;
        }
        if (cancelled && cancelled->load(std::memory_order_relaxed)) {
            fatal = Code::ListCancelled;
            return false;
        }
        const Part at = here();
        Part part = Part::Other;
        if (parts.empty()) {
            if (!object) {
                fatal = Code::ListNoObject;
                return false;
            }
            part = Part::Top;
        } else if (at == Part::Top && name == Name::Players) {
            if (object) {
                fatal = Code::ListPlayersNotAList;
                return false;
            }
            has_players = true;
            part = Part::Players;
        } else if (at == Part::Top && name == Name::FileInfo && object) {
            part = Part::FileInfo;
        } else if (at == Part::Players) {
            if (object) {
                part = Part::Entry;
                entry = ListEntry{};
            } else {
                problem(Code::ListEntryNotAnObject);
            }
        } else if (at == Part::Entry) {
            if (name == Name::Attributes && !object) {
                part = Part::Attributes;
            } else if (name == Name::LastSeen && object) {
                part = Part::LastSeen;
            } else if (name == Name::Proof && !object) {
                part = Part::Proof;
            } else if (name == Name::Steamid) {
                problem(Code::ListEntrySteamidKind);
                steamid_seen = true;
                entry.steamid = 0;
            }
        }
        if (at == Part::Players || (at == Part::Top && part != Part::Players)) {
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
        if (part == Part::Entry) {
            finish_entry();
        } else if (here() == Part::Players) {
            keep_unread();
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
            (at == Part::Players || (at == Part::Top && name != Name::Players))) {
            capturing = true;
        }
    }

    void text(std::string_view v) {
        switch (here()) {
            case Part::Entry:
                if (name == Name::Steamid) {
                    const std::uint64_t id = account_of(v);
                    if (id == 0) {
                        problem(Code::ListEntryTextNoSteamId, {legible::cut(v, legible::EXCERPT)});
                    }
                    entry.steamid = id;
                    steamid_seen = true;
                }
                break;
            case Part::Attributes: {
                // A repeat is no news; only a new attribute past the bound is left out.
                if (!entry.set(v, true) && !entry.has(v) && !too_many_attributes) {
                    problem(Code::ListEntryTooManyAttributes, {MAX_ATTRIBUTES});
                    too_many_attributes = true;
                }
                break;
            }
            case Part::LastSeen:
                if (name == Name::PlayerName) {
                    entry.seen_name = std::string(v);
                }
                break;
            case Part::Proof:
                entry.proof.emplace_back(v);
                break;
            case Part::FileInfo:
                if (name == Name::Title && !v.empty()) {
                    list.title = std::string(v);
                } else if (name == Name::UpdateUrl) {
                    list.update_url = std::string(v);
                }
                break;
            default:
                break;
        }
    }

    // A whole number, as the signed and the unsigned value it fits (one of them at least).
    void number(std::optional<std::int64_t> as_signed, std::optional<std::uint64_t> as_unsigned) {
        if (here() == Part::Entry && name == Name::Steamid) {
            const std::uint64_t id = as_unsigned ? account_of(std::to_string(*as_unsigned)) : 0;
            if (id == 0) {
                problem(Code::ListEntryNumberNoSteamId,
                        {as_unsigned ? std::to_string(*as_unsigned) : std::to_string(*as_signed)});
            }
            entry.steamid = id;
            steamid_seen = true;
        } else if (here() == Part::LastSeen && name == Name::Time && as_signed && *as_signed >= 0) {
            entry.seen_time = *as_signed;
        }
    }

    void finish_entry() {
        if (!steamid_seen) {
            problem(Code::ListEntryNoSteamid);
            entry.steamid = 0;
        }
        if (entry.steamid != 0) {
            list.entries.push_back(std::move(entry));
        } else {
            keep_unread();
        }
        steamid_seen = false;
        too_many_attributes = false;
        entry = ListEntry{};
    }

    // An entry that could not be read: in a kept list, as written, with no account.
    void keep_unread() {
        if (keep && !entry.kept.empty()) {
            ListEntry unread;
            unread.kept = std::move(entry.kept);
            list.entries.push_back(std::move(unread));
        }
        entry = ListEntry{};
    }

    // A problem of the entry being read: its place first, then what more the code has.
    void problem(Code code, std::vector<Arg> more = {}) {
        std::vector<Arg> args{std::to_string(index + 1)};
        args.insert(args.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
        problems.push_back(Message(Code::ListFileProblem, {file, Message(code, std::move(args))}));
    }

    const std::string& file;
    bool keep;
    const std::atomic<bool>* cancelled;
    std::vector<Part> parts;
    std::string member;       // the key whose value comes next, outside a captured value
    Name name = Name::Other;  // what the format calls it
    std::size_t index = 0;
    ListEntry entry;
    bool steamid_seen = false;
    bool too_many_attributes = false;
    bounded_json::Builder builder{MAX_DEPTH};
    bool capturing = false;
};

}  // namespace

bool ListEntry::has(std::string_view attribute) const {
    return std::find(attributes.begin(), attributes.end(), attribute) != attributes.end();
}

bool ListEntry::set(std::string_view attribute, bool on) {
    const auto it = std::find(attributes.begin(), attributes.end(), attribute);
    if (on == (it != attributes.end())) {
        return false;
    }
    if (on) {
        if (attributes.size() == MAX_ATTRIBUTES) {
            return false;
        }
        attributes.emplace_back(attribute);
    } else {
        attributes.erase(it);
    }
    return true;
}

namespace {

ListRead read_with(ListReader& handler, std::string_view text, const std::string& file_name) {
    ListRead result;
    // A byte-order mark, as Windows editors write one, is no part of the JSON. Texts that are
    // not UTF-8 are read with each odd byte made U+FFFD, as a pasted listing's are. A NUL byte
    // leaves the text unread.
    std::string room;
    const bounded_json::Untrusted in = bounded_json::untrusted(text, &room);
    bool read = !in.nul && json::sax_parse(in.readable.begin(), in.readable.end(), &handler);
    if (read && !handler.has_players) {
        handler.fatal = Code::ListNoPlayers;
        read = false;
    }
    result.problems = std::move(handler.problems);
    if (read) {
        if (handler.keep_whole()) {
            result.lossy = in.repaired              ? Message(Code::ListLossyNotUtf8)
                           : handler.repeated_key() ? Message(Code::ListLossyRepeatedKey)
                                                    : handler.lossy;
        }
        result.list = std::move(handler.list);
        result.list->kept = KeptAccess::make(std::move(handler.kept));
        if (result.list->title.empty()) {
            result.list->title = file_name;
        }
        return result;
    }
    // Whatever made it no list is what the user needs to hear first.
    Message why;
    if (in.nul) {
        // Nothing was read: the place is the one in the text as it was written.
        const bounded_json::Error e = bounded_json::error_at(in.text, *in.nul, {});
        why = json_stopped_at(e.line, e.column, Message(Code::ListNulByte));
    } else if (handler.fatal != Code::None) {
        why = Message(handler.fatal);
    } else if (handler.too_deep) {
        why = Message(Code::ListTooDeep, {MAX_DEPTH});
    } else {
        const bounded_json::Error e = bounded_json::error_of(in.readable, handler.stop);
        why = json_stopped_at(e.line, e.column, e.what);
    }
    result.problems.insert(result.problems.begin(),
                           Message(Code::ListFileProblem, {file_name, std::move(why)}));
    return result;
}

}  // namespace

ListRead read_player_list(std::string_view text, const std::string& file_name, bool keep,
                          const std::atomic<bool>* cancelled) {
    ListReader reader(file_name, keep, cancelled);
    // Lists as they are shared take some 150 bytes an entry; a guess low enough that the room
    // made is taken.
    reader.list.entries.reserve(text.size() / 192);
    return read_with(reader, text, file_name);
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

// The attributes as the entry has them now, then those the file wrote that were not read (past
// the bound, or not texts), as they were written.
json attributes_json(const ListEntry& e, const json& written) {
    json out(e.attributes);
    if (!written.is_array()) {
        return out;
    }
    // The file's first distinct texts were read (ListEntry::set); the rest were not.
    std::vector<std::string_view> read;
    for (const json& item : written) {
        if (!item.is_string()) {
            out.push_back(item);
            continue;
        }
        const std::string_view text = item.get_ref<const std::string&>();
        if (std::find(read.begin(), read.end(), text) != read.end()) {
            continue;  // a repeat: nothing to keep
        }
        if (read.size() < MAX_ATTRIBUTES) {
            read.push_back(text);
        } else {
            out.push_back(item);
        }
    }
    return out;
}

json entry_json(const ListEntry& e) {
    const json* kept = KeptAccess::get(e.kept);
    if (e.steamid == 0 && kept) {
        return *kept;  // an entry that could not be read, as it came
    }
    json out = kept && kept->is_object() ? *kept : json::object();
    // The account as the file wrote it, when that still reads as the same one.
    const auto written = out.find("steamid");
    const bool same = written != out.end() &&
                      ((written->is_string() &&
                        account_of(written->get_ref<const std::string&>()) == e.steamid) ||
                       (written->is_number_unsigned() &&
                        account_of(std::to_string(written->get<std::uint64_t>())) == e.steamid));
    if (!same) {
        set_member(out, "steamid", steamid_json(e.steamid));
    }
    const auto written_attributes = out.find("attributes");
    set_member(
        out, "attributes",
        attributes_json(e, written_attributes != out.end() ? *written_attributes : json::array()));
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
    if (const auto written_proof = out.find("proof");
        written_proof != out.end() && written_proof->is_array()) {
        for (const json& item : *written_proof) {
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

Message json_stopped_at(std::size_t line, std::size_t column, Arg why) {
    return Message(Code::ListJsonAt,
                   {std::to_string(line), std::to_string(column), std::move(why)});
}

std::string write_player_list(const PlayerList& list) {
    // Compact, as the lists that are shared large are: so that a file read within the cap can
    // be written within it again. A line an entry, where that fits.
    const auto dump = [](const json& value) {
        return value.dump(-1, ' ', false, json::error_handler_t::replace);
    };
    std::string text = "{\"$schema\":" + dump(json(PLAYER_LIST_SCHEMA));
    if (const json* kept = KeptAccess::get(list.kept); kept && kept->is_object()) {
        for (const auto& [k, v] : kept->get_ref<const json::object_t&>()) {
            if (k != "$schema" && k != "players") {
                text += "," + dump(json(k)) + ":" + dump(v);
            }
        }
    }
    text += ",\"players\":[\n";
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        text += (i > 0 ? ",\n" : "") + dump(entry_json(list.entries[i]));
    }
    return text + "\n]}\n";
}
