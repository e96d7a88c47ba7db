/*
 * Works out how the rows of one listing relate, from friend lists, marks and picture hashes
 * supplied through callbacks. Both functions first group row indices under a key, the account or
 * the picture hash, then write what they find back to the rows of each group. Results are indexed
 * by row, and nothing is kept between calls.
 */
#include "ties.h"

#include <algorithm>

#include "seeded_hash.h"
#include "steam_api.h"

namespace {

// The sort brings equal indices together, which unique needs to drop them, and leaves the rows in
// the listing's order.
void sorted_once(std::vector<std::size_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

std::vector<Ties> find_ties(const std::vector<Player>& players, const FriendsOf& friends_of,
                            const IsMarked& marked) {
    std::vector<Ties> ties(players.size());
    // Each account's rows: a player who rejoined has two.
    SeededMap<std::uint64_t, std::vector<std::size_t>> rows_of;
    for (std::size_t i = 0; i < players.size(); ++i) {
        rows_of[players[i].steamid.as_64()].push_back(i);
    }
    for (std::size_t i = 0; i < players.size(); ++i) {
        const std::uint64_t account = players[i].steamid.as_64();
        const std::vector<std::uint64_t>* friends = friends_of(account);
        if (!friends || rows_of[account].front() != i) {
            continue;  // an account's list once, at its first row
        }
        const std::vector<std::size_t>& mine = rows_of[account];
        const bool self_marked = marked(account);
        for (const std::uint64_t f : *friends) {
            if (f == account) {
                continue;
            }
            const bool f_marked = marked(f);
            // A friend who is not in the listing is looked up with find, so no empty entry is
            // added for them; if marked, they still count below.
            const auto in_game = rows_of.find(f);
            // With account A on rows 0 and 3 and its friend B on row 5, this loop gives rows 0 and
            // 3 the party {5}, and the next one gives row 5 the party {0, 3}.
            for (const std::size_t r : mine) {
                if (f_marked) {
                    ties[r].marked_friends.push_back(f);
                }
                if (in_game != rows_of.end()) {
                    ties[r].party.insert(ties[r].party.end(), in_game->second.begin(),
                                         in_game->second.end());
                }
            }
            // Friends both ways: the other row gets this one, though its own list be private.
            if (in_game != rows_of.end()) {
                for (const std::size_t r : in_game->second) {
                    if (self_marked) {
                        ties[r].marked_friends.push_back(account);
                    }
                    ties[r].party.insert(ties[r].party.end(), mine.begin(), mine.end());
                }
            }
        }
    }
    // When two players list each other, the friendship was recorded from both sides, so duplicates
    // are dropped here.
    for (Ties& t : ties) {
        std::sort(t.marked_friends.begin(), t.marked_friends.end());
        t.marked_friends.erase(std::unique(t.marked_friends.begin(), t.marked_friends.end()),
                               t.marked_friends.end());
        sorted_once(t.party);
    }
    return ties;
}

std::vector<std::vector<std::size_t>> same_pictures(
    std::size_t rows, const std::function<std::string(std::size_t row)>& hash_of,
    const std::vector<Player>& players, std::uint64_t own_account) {
    std::vector<std::vector<std::size_t>> same(rows);
    SeededMap<std::string, std::vector<std::size_t>> by_hash;
    for (std::size_t i = 0; i < rows; ++i) {
        std::string hash = hash_of(i);
        if (!hash.empty() && hash != DEFAULT_AVATAR) {
            by_hash[std::move(hash)].push_back(i);
        }
    }
    for (const auto& [hash, group] : by_hash) {
        // The user's own picture, taken by others, tells nothing of them.
        if (own_account != 0 && std::any_of(group.begin(), group.end(), [&](std::size_t i) {
                return players[i].steamid.as_64() == own_account;
            })) {
            continue;
        }
        for (const std::size_t i : group) {
            for (const std::size_t j : group) {
                // Comparing accounts, not indices, leaves out the row itself and a rejoined
                // player's other row. Groups were filled by increasing row, so each result is in
                // listing order whatever order the map yields.
                if (players[i].steamid.as_64() != players[j].steamid.as_64()) {
                    same[i].push_back(j);
                }
            }
        }
    }
    return same;
}
