// A plain-text report of a player for a server's admins, ready for a forum post or a ban
// request: the server and time of the listing, the player's names and IDs, why Lystrel marks the
// player, and what the player said in this game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "player.h"
#include "session_view.h"

// Messages a report quotes at most, the newest, and characters of each.
inline constexpr std::size_t REPORT_MESSAGES = 20;
inline constexpr std::size_t REPORT_MESSAGE_CHARS = 200;

// A time as a report states it, the same for readers anywhere: "2026-12-01 13:03:22 UTC".
std::string report_time(std::int64_t seconds_since_1970);

// The report of `player` from its row's facts (the lines of why, the names before, the chat);
// `listing` is the listing the player is of, none for an account alone. Lines end with "\n".
std::string report_text(const OnScreen* listing, const Player& player, const RowFacts& facts);
