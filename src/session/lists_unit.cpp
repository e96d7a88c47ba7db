#include "lists_unit.h"
#include "words.h"

#include <algorithm>
#include <utility>

#include "legible.h"
#include "marks_unit.h"
#include "notice_text.h"
#include "row_text.h"
#include "session.h"
#include "trust_unit.h"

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

ListsUnit::ListsUnit(Session& session, const MarksUnit& marks, const TrustUnit& trust)
    : Unit(session),
      marks(marks),
      trust(trust),
      dir(folder() / LISTS_FOLDER),
      problems(notice().place(Notice::Rank::Problems)),
      rules_problems(notice().place(Notice::Rank::Problems)),
      said(notice().place(Notice::Rank::Players)),
      dropped(notice().place(Notice::Rank::Answer, false)) {}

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
            [this, &j](FolderFile&& file) {
                j.hand([this, file = std::move(file)]() mutable { take(std::move(file)); });
            },
            &j.cancelled());
        j.hand([this] { done(); });
    });
}

void ListsUnit::take(FolderFile file) {
    lists.remove(file.name);
    rules_.remove(file.name);
    if (file.look.empty()) {
        look_now.erase(file.name);  // gone
    } else {
        look_now[file.name] = std::move(file.look);
        const bool rules_file = file.rules != nullptr;
        if (file.list) {
            lists.add(std::move(file.list));
        }
        if (file.rules) {
            rules_.add(std::move(file.rules));
        }
        if (!file.problem.empty() && rules_file) {
            // The file is read, and only some of its rules are left out. The line names the
            // file itself.
            if (unusable.size() < NAMED_KNOWN) {
                unusable.emplace_back(
                    file.name,
                    std::vector<std::string>{words::said(without_name(file.problem, file.name))});
            }
            std::vector<NoticeLine> lines;
            for (const auto& [name, said_of] : unusable) {
                lines.push_back(rules_unusable(name, said_of));
            }
            notice().set(rules_problems, std::move(lines));
        } else if (!file.problem.empty()) {
            if (unread.size() < NAMED_KNOWN) {
                unread.push_back(legible::cut(words::said(file.problem), 2 * legible::LINE));
            }
            notice().set(problems, lists_unread(unread, ++unread_count));
        }
    }
    // The listing shown is named as its rows are coloured, by the lists as they are now.
    tell_known();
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

void ListsUnit::loaded(const std::shared_ptr<const OnScreen>&) {
    // The notice was cleared for the new listing: what was told of the files before is not
    // told again.
    unread.clear();
    unread_count = 0;
    unusable.clear();
    tell_known();
    // A list file that changed since counts for the rows once it is read.
    read();
}

void ListsUnit::tell_known() {
    const std::shared_ptr<const OnScreen>& listing = on_screen();
    const MarksFile& marked = marks.marks();
    const TrustedFile& trusted = trust.trusted();
    // Only the rows the notice names get what is said of them, so that no listing of many rows
    // of one account copies it for each. Players the user trusts are no news, as they have no
    // colour.
    std::vector<KnownPlayer> named;
    std::size_t known = 0;
    for (const Player& p : listing->players) {
        const std::uint64_t account = p.steamid.as_64();
        if (trusted.trusts(account) || (!marked.find(account) && lists.find(account).empty())) {
            continue;
        }
        if (named.size() < NAMED_KNOWN) {
            named.push_back({&p, known_of(account, marked, lists)});
        }
        ++known;
    }
    notice().set(said, on_your_lists(named, known));
    changed(NOTICE);
}

void ListsUnit::look(const OnScreen& shown, std::vector<RowLook>& rows) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const Listed* l : lists.find(shown.players[i].steamid.as_64())) {
            rows[i].standing = std::max(rows[i].standing, standing_of(*l));
            rows[i].alarm = true;
            rows[i].cheater = rows[i].cheater || cheater_or_bot(l->attributes);
        }
    }
}

void ListsUnit::describe(const Subject& subject, RowFacts& facts) const {
    const std::vector<Listed> known = known_of(subject.account, marks.marks(), lists);
    for (const Listed& l : known) {
        if (!l.attributes.empty() && facts.reason.empty()) {
            facts.reason = listed_reason(l);
            facts.marked_by = listed_source(l);
        }
    }
    // The Players window shows what marks and lists say in a column of its own.
    if (subject.player) {
        for (std::string& line : known_lines(subject.name, known)) {
            facts.lines.push_back(std::move(line));
        }
    }
}

void ListsUnit::drop(const std::vector<std::filesystem::path>& files) {
    // What the drop did is the news now.
    notice().clear();
    for (const std::filesystem::path& file : files) {
        const Outcome added = add_list(file, dir);
        notice().add(dropped, sentence(words::said(added ? added.note : added.why)));
    }
    changed(NOTICE);
    // The lists that joined count once the folder is read again.
    read();
}
