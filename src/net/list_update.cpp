/*
 * Downloads lists over HTTP and lets a reply reach the lists folder only after it has been read as
 * a list or rules file. update_list() replaces a known file and sends the validators of its last
 * download, so an unchanged list costs no body; add_list_from() makes a new file named after the
 * address. The validators travel from a reply into Fetched::now, and read_validators() and
 * write_validators() turn their map from and into JSON text.
 */
#include "list_update.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "bounded_json.h"
#include "list_folder.h"
#include "safe_file.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MAX_VALIDATORS_FILE = std::size_t{4} << 20;
constexpr std::size_t MAX_NAME = 100;

// A missing key, a value that is no string and one over 4096 bytes all give an empty string. For
// an ETag or a date that only means the next request goes out without that condition.
std::string text_of(const bounded_json::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() && it->get_ref<const std::string&>().size() <= 4096
               ? it->get<std::string>()
               : std::string();
}

}  // namespace

// A file that cannot be read or parsed gives an empty map, not an error. An entry that is no
// object is skipped, and the others are kept.
ValidatorsByFile read_validators(const fs::path& file) {
    ValidatorsByFile all;
    std::string text;
    if (safe_file::read(file, text, MAX_VALIDATORS_FILE) != safe_file::Read::Done) {
        return all;
    }
    const std::optional<bounded_json::json> doc = bounded_json::parse(text, 8);
    if (!doc || !doc->is_object()) {
        return all;
    }
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        if (it->is_object()) {
            all[it.key()] = {text_of(*it, "url"), text_of(*it, "etag"),
                             text_of(*it, "last_modified")};
        }
    }
    return all;
}

std::string write_validators(const ValidatorsByFile& all) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [file, v] : all) {
        doc[file] = {{"url", v.url}, {"etag", v.etag}, {"last_modified", v.last_modified}};
    }
    // The servers choose the bytes of an ETag. The replace handler writes invalid UTF-8 as U+FFFD,
    // where the default one would throw and lose the whole file.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// A path ending in "/lists/a b.json" gives "a_b.json". An address with no "/" after its host, or
// with one as its last character, has no last part and gives "list.json".
fs::path file_name_of(const std::string& url) {
    std::string path = http::readable_url(url);
    // The path's last part: after the last "/" that follows the "//" of the host.
    const std::size_t host = path.find("//");
    const std::size_t start = host == std::string::npos ? 0 : host + 2;
    const std::size_t slash = path.find('/', start);
    std::string last =
        slash == std::string::npos ? std::string() : path.substr(path.rfind('/') + 1);
    std::string name;
    for (const char c : last) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        name += kept ? c : '_';
    }
    // The front is cut so that the extension stays: a name of 120 bytes loses its first 20. This
    // has to come before the leading dots are removed, because the cut can bring a dot to the
    // front.
    if (name.size() > MAX_NAME) {
        name.erase(0, name.size() - MAX_NAME);
    }
    // Never a hidden file, nor "." or "..".
    name.erase(0, name.find_first_not_of('.'));
    // A name of dots alone is empty by now. One in a script outside ASCII has become underscores,
    // one for each byte, and would tell nothing.
    if (name.empty() || std::all_of(name.begin(), name.end(), [](char c) { return c == '_'; })) {
        name = "list.json";
    }
    return fs::u8path(name);
}

Fetched update_list(const fs::path& folder, const Published& list,
                    const std::atomic<bool>& cancelled, const http::Limits& limits) {
    // `what` starts as Failed, so an early return below is a failure unless it sets something
    // else.
    Fetched result;
    result.file = list.file;
    result.title = list.title;
    // Validators name a version at one address. Sent to another, they could bring a 304 for a text
    // the folder does not hold.
    const bool same_place = list.before.url == list.url;
    const http::Reply reply = http::get({list.url, same_place ? list.before.etag : std::string(),
                                         same_place ? list.before.last_modified : std::string()},
                                        cancelled, limits);
    result.now = {list.url, reply.etag, reply.last_modified};
    if (reply.fault == http::Fault::None && reply.status == 304) {
        result.what = Fetched::What::Unchanged;
        // A 304 may leave the validators out: those of before still name this version.
        if (result.now.etag.empty() && result.now.last_modified.empty()) {
            result.now = list.before;
        }
        return result;
    }
    // failure() is empty for any 2xx status, but only 200 brings the whole file. A 206, say, is
    // refused here with "HTTP 206" as its message.
    if (const std::string why = http::failure(reply); !why.empty() || reply.status != 200) {
        result.message = why.empty() ? "HTTP " + std::to_string(reply.status) : why;
        return result;
    }
    const Readable read = readable(reply.body, list.file);
    // The reply must be readable, complete and of the same kind as the file it replaces. After
    // this test a bad reply can no longer reach the folder.
    if (!read.ok || !read.whole || read.rules != list.rules) {
        // A rules file that breaks off is read as far as it goes; it replaces no whole one.
        const bool cut = read.ok && !read.whole && read.rules == list.rules;
        // A reply that reads well but is of the other kind is told by the kind that came; for an
        // unreadable or cut one the reader's own problem is told.
        const Message what =
            read.ok && !cut ? Message(read.rules ? Code::ListCameARulesFile : Code::ListCameAList)
                            : read.problem;
        const Code not_wanted =
            list.rules ? (cut ? Code::ListCameNotAWholeRulesFile : Code::ListCameNotARulesFile)
                       : (cut ? Code::ListCameNotAWholeList : Code::ListCameNotAList);
        result.message = Message(not_wanted, {what});
        return result;
    }
    const Outcome saved = safe_file::replace(folder / fs::u8path(list.file), reply.body);
    if (!saved) {
        result.message = saved.why;
        return result;
    }
    result.what = Fetched::What::Replaced;
    result.count = read.count;
    // A title equal to the file's name counts as none, and the title known before is kept.
    if (!read.title.empty() && read.title != list.file) {
        result.title = read.title;
    }
    return result;
}

Fetched add_list_from(const fs::path& folder, const std::string& add_from,
                      const std::atomic<bool>& cancelled, const http::Limits& limits) {
    Fetched result;
    const fs::path name = file_name_of(add_from);
    result.file = name.u8string();
    result.what = Fetched::What::NotAdded;
    // The readable form is for messages only; the request needs the address as it was given.
    const std::string from = http::readable_url(add_from);
    // No validators are sent, as there is no earlier copy that a 304 could stand for. If one came
    // anyway, the status test below would refuse it.
    const http::Reply reply = http::get({add_from, {}, {}}, cancelled, limits);
    if (const std::string why = http::failure(reply); !why.empty() || reply.status != 200) {
        result.message =
            Message(Code::ListNotAddedFrom,
                    {from, why.empty() ? "HTTP " + std::to_string(reply.status) : why});
        return result;
    }
    const Readable read = readable(reply.body, result.file);
    // A list and a rules file both pass, since there is no earlier file whose kind the reply would
    // have to match.
    if (!read.ok) {
        result.message = Message(Code::ListNotAddedFrom,
                                 {from, Message(Code::ListCameNotAList, {read.problem})});
        return result;
    }
    const Outcome added = add_list_text(reply.body, name, folder);
    result.what = added ? Fetched::What::Added : Fetched::What::NotAdded;
    result.message = added ? added.note : added.why;
    return result;
}
