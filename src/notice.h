// What the notice after a Load says: which players of the listing the user's marks or lists
// know, whether the listing holds fewer players than the server counts, and why a text held no
// player lines, when that can be told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "known_players.h"
#include "marks.h"
#include "player.h"

// What the user's marks, then each list, say of an account; empty when nothing does.
std::vector<Listed> known_of(std::uint64_t account, const MarksFile& marks,
                             const KnownPlayers& lists);

// A player of the listing that marks or lists know.
struct KnownPlayer {
    const Player* player;
    std::vector<Listed> listed;
};

// What the marks and lists make of a listing: each row's standing, and the rows they know.
// Only the rows the notice names get what is said of them, so that no listing of many rows of
// one account copies it for each.
struct Recognised {
    std::vector<Standing> standings;
    std::vector<KnownPlayer> named;  // the first few known rows, pointing into the players given
    std::size_t known = 0;           // how many rows are known
};
Recognised recognise(const std::vector<Player>& players, const MarksFile& marks,
                     const KnownPlayers& lists);

// "On your lists: #412 Scout Main (cheater, your marks); #431 Medic! (suspicious, Example
// list)", in the listing's order: the rows named, then how many more of the `known` there are.
// Empty when none is known.
std::string on_your_lists(const std::vector<KnownPlayer>& named, std::size_t known);

// The number of players the listing's "players : 21 humans, 0 bots (24 max)" line counts,
// when it has one.
std::optional<std::size_t> humans_counted(std::string_view text);

// When the text counts more players than it holds: how many of how many, and why.
std::string cut_short(std::string_view text, std::size_t loaded);

// For a text that held no player lines: that the table still shows the previous listing, and
// why the text held none, when that can be told.
std::string no_player_lines(std::string_view text, bool table_has_rows);
