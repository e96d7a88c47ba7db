// Who of a listing are friends of marked players, who are friends of each other, and who share
// one picture: worked out from the friend lists and pictures Steam gave, in time linear in the
// friends listed, every lookup hashed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player.h"

// What ties a row of the listing to others.
struct Ties {
    // Marked accounts among its friends, in the game or not, in increasing order.
    std::vector<std::uint64_t> marked_friends;
    // The other rows of the listing it is friends with, in the listing's order.
    std::vector<std::size_t> party;
};

// A player's friends, in increasing order; none when Steam gave no list.
using FriendsOf = std::function<const std::vector<std::uint64_t>*(std::uint64_t account)>;
using IsMarked = std::function<bool(std::uint64_t account)>;

// The ties of each row. Two rows are friends when either lists the other, so a private list
// still shows a friend whose list is public.
std::vector<Ties> find_ties(const std::vector<Player>& players, const FriendsOf& friends_of,
                            const IsMarked& marked);

// Per row, the other rows of a different account with the same picture (`hash_of` gives a row's
// hash, empty for none), in the listing's order. Steam's default picture is no picture, nor is one
// the user's own account (`own_account`) has: others who took it tell nothing.
std::vector<std::vector<std::size_t>> same_pictures(
    std::size_t rows, const std::function<std::string(std::size_t row)>& hash_of,
    const std::vector<Player>& players, std::uint64_t own_account = 0);
