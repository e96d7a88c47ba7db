#include "lists_unit.h"

#include <algorithm>
#include <utility>

#include "marks_unit.h"
#include "notice_text.h"
#include "row_text.h"
#include "session.h"

namespace {

// What the user's marks, then each list, say of an account; empty when nothing does.
std::vector<Listed> known_of(std::uint64_t account, const MarksFile& marks,
                             const KnownPlayers& lists) {
    std::vector<Listed> known;
    if (auto mine = marks.listed(account)) {
        known.push_back(std::move(*mine));
    }
    for (const Listed* listed : lists.find(account)) {
        known.push_back(*listed);
    }
    return known;
}

}  // namespace

ListsUnit::ListsUnit(Session& session)
    : Unit(session),
      dir(folder() / LISTS_FOLDER),
      problems(notice().place_apart(3, more_lists_unread)),
      said(notice().place()) {}

void ListsUnit::start(std::int64_t) {
    // Read once the window is up, so that large lists do not hold up its start.
    read();
}

void ListsUnit::read() {
    if (under_way) {
        again = true;
        return;
    }
    under_way = true;
    again = false;
    jobs().start([this, folder = dir, before = look_now](const Jobs::Job& j) {
        read_changed(
            folder, before,
            [this, &j](ListFile&& file) {
                j.hand([this, file = std::move(file)]() mutable { take(std::move(file)); });
            },
            &j.cancelled());
        j.hand([this] { done(); });
    });
}

void ListsUnit::take(ListFile file) {
    lists.remove(file.name);
    rules_.remove(file.name);
    if (file.look.empty()) {
        look_now.erase(file.name);  // gone
    } else {
        look_now[file.name] = std::move(file.look);
        if (file.list) {
            lists.add(std::move(file.list));
        }
        if (file.rules) {
            rules_.add(std::move(file.rules));
        }
        if (!file.problem.empty()) {
            notice().add(problems, list_problem(file.problem));
        }
    }
    changed(TINTS | NOTICE | PLAYERS);
}

void ListsUnit::done() {
    under_way = false;
    if (again) {
        // Files changed meanwhile, perhaps past their place in the reading that ended.
        read();
        return;
    }
    for (const auto& then : readers) {
        then();
    }
}

void ListsUnit::loaded(const std::shared_ptr<const Shown>& shown) {
    const MarksFile& marks = session.get<MarksUnit>().marks();
    // Only the rows the notice names get what is said of them, so that no listing of many rows
    // of one account copies it for each.
    std::vector<KnownPlayer> named;
    std::size_t known = 0;
    for (const Player& p : shown->players) {
        const std::uint64_t account = p.steamid.as_64();
        if (!marks.find(account) && lists.find(account).empty()) {
            continue;
        }
        if (named.size() < NAMED_KNOWN) {
            named.push_back({&p, known_of(account, marks, lists)});
        }
        ++known;
    }
    notice().add(said, on_your_lists(named, known));
    // A list file that changed since counts for the rows once it is read.
    read();
}

void ListsUnit::look(const Shown& shown, std::vector<RowLook>& rows) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const Listed* l : lists.find(shown.players[i].steamid.as_64())) {
            rows[i].standing = std::max(rows[i].standing, standing_of(*l));
        }
    }
}

void ListsUnit::describe(const Subject& subject, RowFacts& facts) const {
    // The Players window shows what marks and lists say in a column of its own.
    if (subject.player) {
        const MarksFile& marks = session.get<MarksUnit>().marks();
        for (std::string& line :
             known_lines(subject.name, known_of(subject.account, marks, lists))) {
            facts.lines.push_back(std::move(line));
        }
    }
}

void ListsUnit::drop(const std::vector<std::filesystem::path>& files) {
    notice().clear();
    for (const std::filesystem::path& file : files) {
        notice().add(said, sentence(add_list(file, dir).message));
    }
    changed(NOTICE);
    // The lists that joined count once the folder is read again.
    read();
}
