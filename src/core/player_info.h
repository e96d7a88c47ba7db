// What the row menu offers for a player beyond its cells: the vote-kick with a reason, and the
// values a report to a server's admins needs, whatever columns are shown.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "message.h"
#include "player.h"

// A reason the game's vote menu gives for a kick (its word, as the game has it), and its label
// in the row menu.
struct KickReason {
    std::string_view word;
    Code label;
};

inline constexpr std::array KICK_REASONS{
    KickReason{"cheating", Code::KickCheating},
    KickReason{"idle", Code::KickIdle},
    KickReason{"scamming", Code::KickScamming},
    KickReason{"other", Code::KickOther},
};

// The command the game's own vote menu sends: callvote kick "<userid> <reason>".
std::string kick_cmd(const Player& player, std::string_view reason);

// One thing about a player that the row menu copies, with its menu label.
struct PlayerField {
    Code label;
    std::string value;
};

// Name, Steam64, Steam2, Steam3, the friend code (the account number, which Steam's add-friend
// box takes), the profile URL when the ID has a profile, and the report line.
std::vector<PlayerField> player_fields(const Player& player);

// One line for a report: the name, the Steam3, Steam2 and Steam64 texts and the profile URL
// (empty when there is none), separated by tabs.
std::string report_line(const Player& player);

// Tab-separated texts in one line: a tab or line break inside a text becomes a space, so that
// every text stays one field.
std::string tab_line(const std::vector<std::string>& texts);
