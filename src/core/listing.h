// A pasted "status" listing read once: its player lines, the server's header lines, how many
// players it counts, and, when it holds no player lines, why.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player.h"

// The server a status listing came from, as its header lines say; empty when the text has no
// such line. Each as the notice and menus may show it (legible::cut).
struct ServerLines {
    std::string hostname;
    std::string map;      // the map's name
    std::string address;  // "udp/ip": the address and port
};

// Why a text held no player lines, when that can be told.
enum class NoPlayers {
    Unknown,
    NoText,      // nothing but white space
    Timestamps,  // player lines after a timestamp, as console.log writes them
    OtherGame,   // Counter-Strike's listing
};

struct Listing {
    std::vector<Player> players;              // sorted by user id; equal ids in the listing's order
    ServerLines server;                       // the first line of each key that has a value
    std::optional<std::size_t> humans;        // "players : 21 humans, 0 bots (24 max)": 21
    NoPlayers why_none = NoPlayers::Unknown;  // Unknown too whenever there are players
};

// One pass over the text, line by line; each line is looked at a bounded number of times.
Listing read_listing(std::string_view text);

// Every player line of the text, sorted by user id (lines with equal ids keep their order): the
// players of read_listing.
std::vector<Player> parse_status(std::string_view text);
