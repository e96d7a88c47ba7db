// Player lines of the console's "status" listing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "steamid.h"

struct Player {
    Player(std::uint64_t userid, std::string name, std::string_view steamid_text,
           std::string connected_str)
        : userid(userid),
          name(std::move(name)),
          steamid(steamid_text),
          connected_str(std::move(connected_str)) {}

    std::uint64_t userid;
    std::string name;
    SteamID steamid;
    std::string connected_str;

    std::string kick_cmd() const { return "callvote kick " + std::to_string(userid); }
};

// One line, without its line feed; nothing when it is not a player line.
std::optional<Player> parse_player(std::string_view line);

// A player line's parts, still in the line's text: a listing's lines are matched and sorted
// before any player is built.
struct PlayerLine {
    std::uint64_t userid;
    std::string_view name;
    std::string_view id;
    std::string_view connected;
};

// One line that holds no line feed; nothing when it is not a player line.
std::optional<PlayerLine> match_player_line(std::string_view line);

// The player of a matched line, its name and connected time made well-formed UTF-8.
Player make_player(const PlayerLine& line);
