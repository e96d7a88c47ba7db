/*
 * Finds players whose Steam friends include marked accounts, and players of one listing who are
 * friends. follow() rebuilds `tied`, which has one entry per row of the listing in `tied_to`;
 * look() and describe() read it for the row's look and menu, and tell() for the notice. The first
 * two compare the listing with `tied_to` before that, since the row numbers hold for that listing
 * alone. ask_names() asks the history's lane for names of friends not in the listing, and tell()
 * runs again when some come.
 */
#include "friends_unit.h"

#include <algorithm>
#include <utility>

#include "history_unit.h"
#include "legible.h"
#include "lists_unit.h"
#include "marks_unit.h"
#include "notice_text.h"
#include "row_text.h"
#include "session.h"
#include "steam_unit.h"
#include "steamid.h"
#include "tr.h"
#include "trust_unit.h"

namespace {

// How many marked friends a row menu names before it says how many more.
constexpr std::size_t FRIENDS_NAMED = 3;
// The names asked of the history at once, at most.
constexpr std::size_t NAMES_ASKED = 200;

}  // namespace

FriendsUnit::FriendsUnit(Session& session, const MarksUnit& marks, const TrustUnit& trust,
                         const ListsUnit& lists, HistoryUnit& history, const SteamUnit& steam)
    : Unit(session),
      marks(marks),
      trust(trust),
      lists(lists),
      history(history),
      steam(steam),
      place(notice().place(Notice::Rank::Players)) {}

// Made anew for each pass, in follow() and in tell(), so that it reads the marks, lists and trust
// as they are then.
FriendsUnit::Marked::Marked(const MarksUnit& marks, const TrustUnit& trust, const ListsUnit& lists)
    : marks(marks.marks()),
      rule_marks(marks.rule_marks()),
      trusted(trust.trusted()),
      lists(lists.known()) {}

bool FriendsUnit::Marked::operator()(std::uint64_t account) const {
    // A player the user trusts taints no one.
    return !trusted.trusts(account) &&
           (marks.find(account) || rule_marks.find(account) || !lists.find(account).empty());
}

void FriendsUnit::follow(unsigned changes) {
    if (!(changes & (ROWS | TINTS))) {
        return;
    }
    const std::shared_ptr<const OnScreen>& listing = on_screen();
    // A new listing forgets what was told, so the same words can be said again for it. A change of
    // TINTS alone keeps `told`, and tell() then stays silent unless its words differ.
    if (listing != tied_to) {
        told.clear();
        row_of.clear();
        for (std::size_t i = 0; i < listing->players.size(); ++i) {
            row_of.emplace(listing->players[i].steamid.as_64(), i);
        }
    }
    tied_to = listing;
    // A listing of more players than a game holds was asked nothing of Steam.
    if (listing->players.size() > RECORDED_AT_MOST) {
        tied.clear();
        return;
    }
    tied = find_ties(
        listing->players,
        [this](std::uint64_t account) -> const std::vector<std::uint64_t>* {
            // A hidden list is passed as none, as is one that `steam` does not have.
            const FriendList* l = steam.friends(account);
            return l && !l->hidden ? &l->friends : nullptr;
        },
        Marked(marks, trust, lists));
    // The names come later and tell() does not wait for them: until then such a friend is told by
    // a name from a list, or by the Steam ID alone.
    ask_names();
    tell();
}

void FriendsUnit::ask_names() {
    std::vector<std::uint64_t> which;
    for (const Ties& t : tied) {
        for (const std::uint64_t f : t.marked_friends) {
            // The insertion comes last, so an account in the listing or past the limit is not
            // marked as asked. Of 250 new accounts outside the listing, 200 are asked for now and
            // the other 50 can be at the next follow().
            if (which.size() < NAMES_ASKED && row_of.find(f) == row_of.end() &&
                names_asked.insert(f).second) {
                which.push_back(f);
            }
        }
    }
    if (which.empty()) {
        return;
    }
    history.queue([this, which = std::move(which)](History* h, const Jobs::Job& job) {
        if (!h) {
            return;
        }
        std::vector<std::pair<std::uint64_t, std::string>> found;
        for (const HistoryAccount& a : h->accounts(which)) {
            found.emplace_back(a.account, a.name);
        }
        job.hand([this, found = std::move(found)] {
            for (const auto& [account, name] : found) {
                last_names[account] = name;
            }
            if (!found.empty()) {
                tell();
            }
        });
    });
}

std::string FriendsUnit::friend_words(std::uint64_t account, bool attributes) const {
    std::string who;
    // The name in the listing goes first, then the last one the history saw, then the first that a
    // list gives. With none of them the Steam ID stands alone.
    if (const auto row = row_of.find(account); row != row_of.end()) {
        who = player_named(tied_to->players[row->second]);
    } else {
        std::string name;
        if (const auto n = last_names.find(account); n != last_names.end()) {
            name = n->second;
        } else {
            for (const Listed* l : lists.known().find(account)) {
                if (l->seen_name && name.empty()) {
                    name = *l->seen_name;
                }
            }
        }
        who = SteamID::of(account).as_steam3();
        if (!name.empty()) {
            // TRANSLATORS: An account not in the listing: %1$s the name it was last seen under,
            // %2$s its Steam ID ([U:1:…]).
            who = words::format(_("%1$s %2$s"), {legible::cut(name, legible::NAME), who});
        }
    }
    if (attributes) {
        who = with_words(who,
                         marked_words(marks.marks().find(account), marks.rule_marks().find(account),
                                      lists.known().find(account)));
    }
    return who;
}

void FriendsUnit::tell() {
    std::vector<std::pair<const Player*, std::string>> named;
    std::size_t count = 0;
    SeededSet<std::uint64_t> once;
    const TrustedFile& trusted = trust.trusted();
    const Marked is_marked(marks, trust, lists);
    for (std::size_t i = 0; i < tied.size(); ++i) {
        const Player& p = tied_to->players[i];
        const std::uint64_t account = p.steamid.as_64();
        const std::vector<std::uint64_t>& friends = tied[i].marked_friends;
        // is_marked() is false for a trusted account even if it is marked, so trust is tested on
        // its own. A player in two rows is counted once.
        if (friends.empty() || is_marked(account) || trusted.trusts(account) ||
            !once.insert(account).second) {
            continue;
        }
        if (named.size() < NAMED_KNOWN) {
            // Of three marked friends the first is named, and 2 is passed as the number of others.
            named.emplace_back(
                &p, friend_of_words(friend_words(friends.front(), false), friends.size() - 1));
        }
        ++count;
    }
    // Told once for each thing it has to say of this listing.
    NoticeLine line = friends_of_marked(named, count);
    if (line.text() != told) {
        // Copied before `line` is moved into the notice.
        told = line.text();
        notice().set(place, std::move(line));
        changed(NOTICE);
    }
}

void FriendsUnit::look(const OnScreen& listing, std::vector<RowLook>& rows) const {
    if (&listing != tied_to.get()) {
        return;
    }
    for (std::size_t i = 0; i < rows.size() && i < tied.size(); ++i) {
        if (!tied[i].marked_friends.empty()) {
            // Only raised: a row with a higher standing keeps it.
            rows[i].standing = std::max(rows[i].standing, Standing::Suspicious);
        }
    }
}

void FriendsUnit::describe(const Subject& subject, RowFacts& facts) const {
    if (!subject.player || tied_to != on_screen() || subject.row >= tied.size()) {
        return;
    }
    const Ties& t = tied[subject.row];
    std::vector<std::string> named;
    // With five marked friends three are named, but friends_lines() gets the full count of 5 as
    // well.
    for (std::size_t i = 0; i < t.marked_friends.size() && i < FRIENDS_NAMED; ++i) {
        named.push_back(friend_words(t.marked_friends[i], true));
    }
    for (std::string& line : friends_lines(named, t.marked_friends.size())) {
        facts.lines.push_back(std::move(line));
    }
    if (!t.party.empty()) {
        std::vector<const Player*> party;
        for (const std::size_t r : t.party) {
            party.push_back(&tied_to->players[r]);
        }
        facts.lines.push_back(party_line(party));
    }
}
