/*
 * Keeps the user's choices in a JSON object on disk and a checked copy of them in the members.
 * Loading resets the members and takes over only values of the right type and range, so a damaged
 * member costs that one choice and not the rest. The setters pass through one template that locks
 * the file, reads it afresh, edits the JSON, replaces the file and loads the members again.
 * Setters therefore never assign a member themselves: what the getters return comes from the file.
 */
#include "preferences.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "bounded_json.h"
#include "file_lock.h"
#include "json_file.h"
#include "utf8.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

constexpr std::size_t MAX_FILE = 64 * 1024;
// These names are the file's format, shared by the reading and the writing side. With one renamed,
// the value in an existing file would no longer be found, and would stay there as an unknown
// member.
constexpr const char* UPDATE_AT_START = "update_lists_at_start";
constexpr const char* FOLLOW_CONSOLE = "follow_console";
constexpr const char* CONSOLE_LOG = "console_log";
constexpr const char* KEY = "steam_api_key";
constexpr const char* WINDOWS = "windows";
constexpr const char* LANGUAGE = "language";
constexpr const char* WARNINGS = "chat_warnings";
constexpr const char* WARN_TEAM = "chat_warnings_to_team";
constexpr const char* ON_TOP = "keep_on_top";
constexpr const char* NOTIFY = "notifications";
constexpr const char* CHEATERS_ONLY = "notify_cheaters_and_bots_only";
// Far beyond any screen: a place outside is none.
constexpr int FARTHEST = 1 << 20;

// None for a member that is absent, not an integer (800.0 is a float, so it is none) or outside
// least to FARTHEST.
std::optional<int> whole_number(const bounded_json::json& object, const char* name, int least) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    const auto n = it->get<std::int64_t>();
    if (n < least || n > FARTHEST) {
        return std::nullopt;
    }
    // The range check above makes the narrowing lossless: 1 << 20 is 1048576, well within an int.
    return static_cast<int>(n);
}

// All four numbers or no place at all, so that a window is never put up from half a record. x and
// y may be negative, but a width or height of 0 is refused. A missing or non-boolean "maximized"
// only counts as false.
std::optional<WindowPlace> place_of(const bounded_json::json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto x = whole_number(object, "x", -FARTHEST);
    const auto y = whole_number(object, "y", -FARTHEST);
    const auto width = whole_number(object, "width", 1);
    const auto height = whole_number(object, "height", 1);
    if (!x || !y || !width || !height) {
        return std::nullopt;
    }
    const auto max = object.find("maximized");
    return WindowPlace{*x, *y, *width, *height,
                       max != object.end() && max->is_boolean() && max->get<bool>()};
}

// The file as JSON: an object, or null and why.
bounded_json::json read_object(const std::filesystem::path& file, Message& why,
                               safe_file::Stamp* stamp = nullptr) {
    return read_json_object(file, MAX_FILE, 64, why, stamp);
}

// The language kept, as a catalog names it ("de", "pt_BR", "sr@latin"); empty for none.
std::string language_of(const bounded_json::json& object) {
    const auto it = object.find(LANGUAGE);
    if (it == object.end() || !it->is_string()) {
        return {};
    }
    const std::string& code = it->get_ref<const std::string&>();
    // Dots and slashes are not in the set, so a text such as "../de" gives no language.
    const bool is_code = code.size() <= 16 && std::all_of(code.begin(), code.end(), [](char c) {
                             return utf8::is_ascii_alnum(c) || c == '_' || c == '@';
                         });
    return is_code ? code : std::string();
}

// The templates as they are kept: each trimmed, cut on a character's boundary, and the blank
// left out; a few at most.
std::vector<std::string> warnings_of(const std::vector<std::string>& forms) {
    std::vector<std::string> kept;
    for (const std::string& form : forms) {
        // Sanitized before anything is measured: the cut below finds a character's start by its
        // bytes, which needs well-formed UTF-8.
        std::string text = utf8::trim(utf8::sanitize(form));
        if (text.size() > Preferences::MAX_WARNING) {
            // text[end] is the first byte to be dropped. With a limit of 512 and a three-byte
            // character at bytes 511 to 513, text[512] is a continuation byte, so end steps back
            // to 511 and the whole character goes.
            std::size_t end = Preferences::MAX_WARNING;
            // Back to the start of the character the limit falls in.
            while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                --end;
            }
            text.resize(end);
        }
        // Blank templates do not use up a place among the MAX_WARNINGS.
        if (!text.empty() && kept.size() < Preferences::MAX_WARNINGS) {
            kept.push_back(std::move(text));
        }
    }
    return kept;
}

// Absent, not a boolean and false all come out as false; a choice that must tell "not set" from
// "off" cannot be read with this.
bool flag(const bounded_json::json& json, const char* name) {
    const auto it = json.find(name);
    return it != json.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// An empty text is no key, so callers that take empty as "none" test for that first.
bool is_api_key(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), utf8::is_ascii_hex);
}

Preferences::Preferences(std::filesystem::path path) : file(std::move(path)) {
    std::error_code ec;
    const std::filesystem::path old = file.parent_path() / OLD_PREFERENCES_FILE;
    // Only a file under the default name takes over the old one; a path with another file name
    // leaves it where it is. A file already there wins, and the old one is then not touched.
    if (file.filename() == PREFERENCES_FILE && !std::filesystem::exists(file, ec) &&
        std::filesystem::is_regular_file(old, ec)) {
        // A rename: the key goes nowhere but where it was, with its mode.
        const safe_file::Lock lock(file);
        std::filesystem::rename(old, file, ec);
        if (!ec) {
            // Set only after the rename succeeded; after a failed one the program goes on as if
            // there were no old file.
            moved = OLD_PREFERENCES_FILE.u8string();
        }
    }
    read();
}

// Makes no Preferences object, so it moves no old file, and the reason for a failed read is
// dropped: the result is then empty, as for no choice.
std::string Preferences::language_in(const std::filesystem::path& file) {
    Message why;
    const bounded_json::json json = read_object(file, why);
    return json.is_object() ? language_of(json) : std::string();
}

void Preferences::pick_up() {
    // A save made here loads the file again and renews the stamp, so it does not count as a change
    // by another copy.
    if (safe_file::stamp(file) != seen) {
        read();
    }
}

void Preferences::read() {
    why = {};
    seen = safe_file::stamp(file);
    const bounded_json::json json = read_object(file, why, &seen);
    // Everything goes back to its default first, so a member that has since been removed from the
    // file does not live on here. The name of a moved file is not reset, as it tells of the start
    // and not of the content.
    update_at_start = false;
    follow = false;
    log.clear();
    key.clear();
    lang.clear();
    places.clear();
    warnings.clear();
    team = false;
    on_top = false;
    notify.reset();
    cheaters_only = false;
    if (!json.is_object()) {
        return;
    }
    if (const auto it = json.find(WINDOWS); it != json.end() && it->is_object()) {
        for (const auto& [name, value] : it->items()) {
            // Only usable places count towards the eight. Those beyond stay in the file, since a
            // change edits the file's JSON and not this map.
            if (const auto place = place_of(value); place && places.size() < 8) {
                places[name] = *place;
            }
        }
    }
    if (const auto it = json.find(UPDATE_AT_START); it != json.end() && it->is_boolean()) {
        update_at_start = it->get<bool>();
    }
    if (const auto it = json.find(FOLLOW_CONSOLE); it != json.end() && it->is_boolean()) {
        follow = it->get<bool>();
    }
    if (const auto it = json.find(CONSOLE_LOG);
        it != json.end() && it->is_string() && it->get_ref<const std::string&>().size() <= 4096) {
        // JSON text is UTF-8, hence u8path; set_console_log writes with u8string to match.
        log = std::filesystem::u8path(it->get_ref<const std::string&>());
    }
    lang = language_of(json);
    if (const auto it = json.find(WARNINGS); it != json.end() && it->is_array()) {
        std::vector<std::string> forms;
        for (const auto& form : *it) {
            if (form.is_string()) {
                forms.push_back(form.get<std::string>());
            }
        }
        // The same limits as when saving, so that a file edited by hand is held to them too.
        warnings = warnings_of(forms);
    }
    team = flag(json, WARN_TEAM);
    on_top = flag(json, ON_TOP);
    // Left without a value unless the file has a boolean, so that a chosen false differs from no
    // choice.
    if (const auto it = json.find(NOTIFY); it != json.end() && it->is_boolean()) {
        notify = it->get<bool>();
    }
    cheaters_only = flag(json, CHEATERS_ONLY);
    if (const auto it = json.find(KEY); it != json.end() && it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        if (is_api_key(text)) {
            key = text;
        } else if (!text.empty()) {
            // The other choices are loaded by now and stay in use; only the key is left empty. An
            // empty text is simply no key and raises no problem.
            why = Message(Code::KeyNotHex, {file.filename().u8string()});
        }
    }
}

bool Preferences::others_can_read() const {
#ifdef _WIN32
    return false;
#else
    struct stat info;
    // stat follows links, so the mode is that of the file linked to: 0640 gives true, 0600 false.
    // A file that is missing gives false.
    return ::stat(file.c_str(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
#endif
}

template <class Change>
Outcome Preferences::change(Change apply) {
    // The file holds the key: never written through a link to a file elsewhere.
    std::error_code ec;
    // Both sides are resolved before they are compared, so a linked folder passes, as does a link
    // to a file in the same folder. Only a link that ends in another folder is refused.
    // weakly_canonical also takes a file that does not exist yet.
    const std::filesystem::path here =
        std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec).parent_path(), ec);
    const std::filesystem::path target = std::filesystem::weakly_canonical(
        std::filesystem::absolute(safe_file::resolve(file), ec), ec);
    if (target.parent_path() != here) {
        return Outcome::failed(Message(Code::KeyLinkedOutside, {file.filename().u8string()}));
    }
    // Held from the read to the end of the save: released in between, another copy's save could
    // land there and be overwritten.
    const safe_file::Lock lock(file);
    Message unreadable;
    // The edit starts from the file and not from the members, so that members unknown to this code
    // and another copy's changes are kept.
    bounded_json::json json = read_object(file, unreadable);
    Message note;
    if (!json.is_object()) {
        // What cannot be read is kept aside, never written over.
        std::filesystem::path aside;
        // If the backup fails, the change ends here with the file unwritten.
        const Outcome kept = safe_file::back_up(file, &aside);
        if (!kept) {
            return kept;
        }
        note = kept.note;
        json = bounded_json::json::object();
    }
    apply(json);
    Outcome saved = safe_file::replace(file, safe_file::platform_line_ends(json.dump(2) + "\n"),
                                       safe_file::Access::Private);
#ifndef _WIN32
    // A file that holds the key is the user's alone, however it was made.
    if (saved && json.contains(KEY)) {
        std::error_code ec;
        std::filesystem::permissions(
            safe_file::resolve(file),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::perm_options::replace, ec);
    }
#endif
    // Passes on what the backup had to say, in place of any note of the save itself.
    saved.note = note;
    // Done after a failed save too, so that the members show what the file holds and not what was
    // asked for.
    read();
    return saved;
}

Outcome Preferences::set_follow_console(bool on) {
    return change([on](bounded_json::json& json) { json[FOLLOW_CONSOLE] = on; });
}

Outcome Preferences::set_console_log(const std::filesystem::path& path) {
    return change([&path](bounded_json::json& json) {
        if (path.empty()) {
            json.erase(CONSOLE_LOG);
        } else {
            json[CONSOLE_LOG] = path.u8string();
        }
    });
}

// Returns a copy, which stays valid when a later load clears the map.
std::optional<WindowPlace> Preferences::window_place(const std::string& window) const {
    const auto it = places.find(window);
    return it == places.end() ? std::nullopt : std::optional<WindowPlace>(it->second);
}

Outcome Preferences::set_window_place(const std::string& window, const WindowPlace& place) {
    return change([&window, &place](bounded_json::json& json) {
        // Indexing by name into a JSON value such as a number or an array would throw, so anything
        // but an object is replaced first.
        if (!json.contains(WINDOWS) || !json[WINDOWS].is_object()) {
            json[WINDOWS] = bounded_json::json::object();
        }
        json[WINDOWS][window] = {{"x", place.x},
                                 {"y", place.y},
                                 {"width", place.width},
                                 {"height", place.height},
                                 {"maximized", place.maximized}};
    });
}

Outcome Preferences::set_update_lists_at_start(bool on) {
    return change([on](bounded_json::json& json) { json[UPDATE_AT_START] = on; });
}

Outcome Preferences::set_steam_api_key(const std::string& new_key) {
    // Refused before the file is opened or locked, so the old key stays in place.
    if (!new_key.empty() && !is_api_key(new_key)) {
        return Outcome::failed(Message(Code::NotAKey));
    }
    return change([&new_key](bounded_json::json& json) {
        if (new_key.empty()) {
            json.erase(KEY);
        } else {
            json[KEY] = new_key;
        }
    });
}

Outcome Preferences::set_language(const std::string& code) {
    return change([&code](bounded_json::json& json) {
        if (code.empty()) {
            json.erase(LANGUAGE);
        } else {
            json[LANGUAGE] = code;
        }
    });
}

Outcome Preferences::set_chat_warnings(const std::vector<std::string>& forms, bool to_team) {
    // Cut before saving, so the file holds what the next load will keep. When only blank templates
    // were given, the member is removed, but the choice of the team is still written.
    const std::vector<std::string> kept = warnings_of(forms);
    return change([&kept, to_team](bounded_json::json& json) {
        if (kept.empty()) {
            json.erase(WARNINGS);
        } else {
            json[WARNINGS] = kept;
        }
        json[WARN_TEAM] = to_team;
    });
}

Outcome Preferences::set_keep_on_top(bool on) {
    return change([on](bounded_json::json& json) { json[ON_TOP] = on; });
}

Outcome Preferences::set_notifications(bool on) {
    // Either value counts as a choice: once false is saved, notifications() holds false and no
    // longer nothing.
    return change([on](bounded_json::json& json) { json[NOTIFY] = on; });
}

Outcome Preferences::set_notify_cheaters_only(bool on) {
    return change([on](bounded_json::json& json) { json[CHEATERS_ONLY] = on; });
}
