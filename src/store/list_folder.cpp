#include "list_folder.h"

#include <fstream>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "legible.h"
#include "rules_file.h"
#include "safe_file.h"
#include "utf8.h"

namespace fs = std::filesystem;

namespace {

// A name the folder's lists have: "*.json", in any case.
bool is_list_name(const fs::path& file) {
    std::string ext = file.extension().u8string();
    std::transform(ext.begin(), ext.end(), ext.begin(), utf8::ascii_lower);
    return ext == ".json";
}

bool is_list_file(const fs::directory_entry& entry) {
    std::error_code ec;
    return is_list_name(entry.path()) && entry.is_regular_file(ec);
}

// The list files of the folder, sorted by name.
std::vector<fs::path> list_files(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (is_list_file(*it)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The file's bytes, within the cap; or why they could not be had, naming it `name`.
bool read_bytes(const fs::path& file, std::string& text, const std::string& name,
                Message& problem) {
    switch (safe_file::read(file, text, MAX_LIST_SIZE)) {
        case safe_file::Read::Done:
            return true;
        case safe_file::Read::TooLarge:
            problem = Message(Code::ListTooLarge, {name, MAX_LIST_SIZE >> 20});
            return false;
        case safe_file::Read::Missing:
            problem = Message(Code::ListGone, {name});
            return false;
        case safe_file::Read::NotAFile:
            problem = Message(Code::ListNotAFile, {name});
            return false;
        case safe_file::Read::Failed:
            break;
    }
    problem = Message(Code::ListUnreadable, {name});
    return false;
}

// A file of the folder as read: a player list or a rules file, or neither, and why.
struct FileAsRead {
    std::optional<PlayerList> list;
    std::optional<CompiledRules> rules;
    std::vector<Message> problems;
    bool whole = true;  // a rules file that did not break off

    bool any() const { return list || rules; }
    // "12 players", "3 rules".
    Message count() const {
        return list ? Message(Code::ListPlayers, {list->entries.size()})
                    : Message(Code::ListRules, {rules->file().rules.size()});
    }
};

// The text read as a rules file when it is one, else as a player list.
FileAsRead read_text(std::string_view text, const std::string& shown_name,
                     const std::atomic<bool>* cancelled = nullptr, const RuleLimits& limits = {}) {
    FileAsRead read;
    if (is_rules_file(text)) {
        RulesRead rules = read_rules_file(text, shown_name, cancelled, limits);
        read.rules = std::move(rules.rules);
        read.problems = std::move(rules.problems);
        read.whole = rules.whole;
    } else {
        ListRead list = read_player_list(text, shown_name, false, cancelled);
        read.list = std::move(list.list);
        read.problems = std::move(list.problems);
    }
    return read;
}

// What a file holds, or what is wrong with it; what it calls the file is `shown` (the name as
// the notice shows it).
FileAsRead read_file(const fs::path& file, std::string& text, const std::string& shown_name,
                     const std::atomic<bool>* cancelled = nullptr, const RuleLimits& limits = {}) {
    Message problem;
    if (!read_bytes(file, text, shown_name, problem)) {
        FileAsRead none;
        none.problems = {problem};
        return none;
    }
    return read_text(text, shown_name, cancelled, limits);
}

// The first problem, and how many more there are.
Message summary(const std::vector<Message>& problems) {
    if (problems.size() <= 1) {
        return problems.empty() ? Message() : problems.front();
    }
    return Message(Code::ListProblemsMore, {problems.front(), problems.size() - 1});
}

// The size a look entry gives ("<size>\t<time>").
std::uint64_t size_of(const std::string& look) {
    return std::strtoull(look.c_str(), nullptr, 10);
}

}  // namespace

FolderLook look_at(const fs::path& folder) {
    FolderLook look;
    for (const fs::path& file : list_files(folder)) {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        const auto time = fs::last_write_time(file, ec);
        look[file.filename().u8string()] =
            std::to_string(size) + "\t" + std::to_string(time.time_since_epoch().count());
    }
    return look;
}

namespace {

// What was read of a file, as the file's list, rules and problems.
void take(FolderFile& file, FileAsRead read) {
    if (read.list) {
        file.list = std::make_shared<const ListIndex>(std::move(*read.list), file.name);
    }
    if (read.rules) {
        file.rules = std::make_shared<const RulesIndex>(std::move(*read.rules), file.name);
    }
    file.problem = summary(read.problems);
}

}  // namespace

FolderLook read_changed(const fs::path& folder, const FolderLook& before,
                        const std::function<void(FolderFile&&)>& deliver,
                        const std::atomic<bool>* cancelled, std::size_t cap, RuleLimits limits) {
    auto stop = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };
    FolderLook now = look_at(folder);
    std::uint64_t total = 0;
    std::vector<std::pair<std::string, std::string>> rules_files;  // name, look
    for (auto& [name, look] : now) {
        // Whether it is over the cap of all lists counts as a change of the file.
        const std::uint64_t size = size_of(look);
        const bool over = total + size > cap;
        if (!over) {
            total += size;
        } else {
            look += "\tover";
        }
        const auto was = before.find(name);
        if (was != before.end() && was->second == look) {
            continue;
        }
        if (stop()) {
            return now;
        }
        FolderFile file{name, look, nullptr, nullptr, {}};
        const std::string shown_name = legible::cut(name, legible::TITLE);
        std::string text;
        Message problem;
        const bool there =
            !over && read_bytes(folder / fs::u8path(name), text, shown_name, problem);
        if (there && is_rules_file(text)) {
            // Compiled once the lists are in, within the budget of all rules files: a list is
            // never held up by rules. Told by the text itself, as it is read then.
            rules_files.emplace_back(name, look);
            continue;
        }
        if (over) {
            file.problem = cap % (1 << 20) == 0
                               ? Message(Code::ListsOverCapMiB, {shown_name, cap >> 20})
                               : Message(Code::ListsOverCapBytes, {shown_name, cap});
        } else if (!there) {
            file.problem = problem;
        } else {
            FileAsRead read = read_text(text, shown_name, cancelled);
            if (stop()) {
                return now;
            }
            take(file, std::move(read));
        }
        deliver(std::move(file));
    }
    // The rules files, within one budget for compiling them all.
    std::size_t spent = 0;
    std::int64_t memory = 0;
    limits.spent_in_all = &spent;
    limits.memory_in_all = &memory;
    for (const auto& [name, look] : rules_files) {
        if (stop()) {
            return now;
        }
        FolderFile file{name, look, nullptr, nullptr, {}};
        std::string text;
        FileAsRead read = read_file(folder / fs::u8path(name), text,
                                    legible::cut(name, legible::TITLE), cancelled, limits);
        if (stop()) {
            return now;
        }
        take(file, std::move(read));
        deliver(std::move(file));
    }
    for (const auto& [name, look] : before) {
        if (now.find(name) == now.end()) {
            deliver(FolderFile{name, {}, nullptr, nullptr, {}});
        }
    }
    return now;
}

Readable readable(std::string_view text, const std::string& file_name) {
    const FileAsRead read = read_text(text, file_name);
    Readable r;
    r.ok = read.any();
    r.whole = read.whole;
    if (!read.whole && !read.problems.empty()) {
        r.problem = without_name(read.problems.front(), file_name);
    }
    if (r.ok) {
        r.rules = read.rules.has_value();
        r.count = read.count();
        r.title = read.list ? read.list->title : read.rules->file().title;
        return r;
    }
    // The file's name is the caller's to give: the problem alone.
    r.problem = read.problems.empty() ? Message(Code::ListNothingRead)
                                      : without_name(read.problems.front(), file_name);
    return r;
}

Message without_name(const Message& problem, const std::string& file_name) {
    const auto said = [](const Arg& a) { return a.kind() == Arg::Kind::Said; };
    if (problem.code == Code::ListFileProblem && problem.args.size() == 2 &&
        problem.args[0] == Arg(file_name) && said(problem.args[1])) {
        return problem.args[1].said();
    }
    if (problem.code == Code::ListProblemsMore && problem.args.size() == 2 &&
        said(problem.args[0])) {
        return Message(Code::ListProblemsMore,
                       {without_name(problem.args[0].said(), file_name), problem.args[1]});
    }
    return problem;
}

fs::path portable_name(const fs::path& name) {
    std::string text = name.u8string();
    const std::size_t dot = std::min(text.find('.'), text.size());
    std::string device = text.substr(0, dot);
    // Windows passes over spaces before the dot.
    device.erase(device.find_last_not_of(' ') + 1);
    std::transform(device.begin(), device.end(), device.begin(), utf8::ascii_upper);
    const auto numbered = [&device](const char* prefix) {
        if (device.rfind(prefix, 0) != 0) {
            return false;
        }
        const std::string n = device.substr(3);
        // A digit, or the superscript one, two and three Windows also reads as one.
        return (n.size() == 1 && n[0] >= '0' && n[0] <= '9') || n == "\xC2\xB9" ||
               n == "\xC2\xB2" || n == "\xC2\xB3";
    };
    if (device == "CON" || device == "PRN" || device == "AUX" || device == "NUL" ||
        numbered("COM") || numbered("LPT")) {
        text.insert(dot, "_");
    }
    return fs::u8path(text);
}

namespace {

// A list read from `bytes`, put into the folder as add_list says.
Outcome add_read_list(const std::string& bytes, const FileAsRead& read, const fs::path& file_name,
                      const fs::path& folder) {
    const std::string name = legible::cut(file_name.u8string(), legible::TITLE);
    // Only "*.json" files of the folder are read as lists.
    fs::path target = folder / portable_name(file_name);
    if (!is_list_name(target)) {
        target += ".json";
    }
    // The name it takes in the folder, when that is not its own.
    const bool renamed = target.filename() != file_name;
    const std::string as = legible::cut(target.filename().u8string(), legible::TITLE);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string there;
    Message problem;
    if (fs::exists(target, ec) && read_bytes(target, there, name, problem) && there == bytes) {
        return Outcome::done(renamed ? Message(Code::ListAlreadyAddedAs, {name, as})
                                     : Message(Code::ListAlreadyAdded, {name}));
    }
    const Outcome saved = safe_file::create(target, bytes);
    if (!saved) {
        return Outcome::failed(Message(Code::ListNotAdded, {name, saved.why}));
    }
    return Outcome::done(renamed ? Message(Code::ListAddedAs, {name, as, read.count()})
                                 : Message(Code::ListAdded, {name, read.count()}));
}

}  // namespace

Outcome add_list(const fs::path& file, const fs::path& folder) {
    const std::string name = legible::cut(file.filename().u8string(), legible::TITLE);
    std::string bytes;
    const FileAsRead read = read_file(file, bytes, name);
    if (!read.any()) {
        return Outcome::failed(summary(read.problems));
    }
    return add_read_list(bytes, read, file.filename(), folder);
}

Outcome add_list_text(const std::string& text, const fs::path& file_name, const fs::path& folder) {
    const std::string name = legible::cut(file_name.u8string(), legible::TITLE);
    const FileAsRead read = read_text(text, name);
    if (!read.any()) {
        return Outcome::failed(summary(read.problems));
    }
    return add_read_list(text, read, file_name, folder);
}
