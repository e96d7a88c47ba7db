// A warning about a player said in the game's chat, as one console line the user pastes there:
// the console runs whatever it is given, so nothing a name or a template holds may end the
// quoted text or start a command of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player.h"

// What a template's placeholders stand for.
struct WarningWords {
    std::string name;    // {name}
    std::string userid;  // {userid}: empty for a player outside the listing
    std::string reason;  // {reason}: why Lystrel marks them ("cheater"), or empty
    std::string list;    // {list}: the list that marks them, or the user's marks, or empty
};

// The most the game's chat takes of a message, in bytes.
inline constexpr std::size_t CHAT_BYTES = 127;

// The template with each placeholder replaced: what a placeholder brings in is not read again,
// and braces that name none stay as they are.
std::string fill_warning(std::string_view form, const WarningWords& words);

// Text as it may stand between a console line's quotes, cut to `bytes` on a character's
// boundary.
std::string quotable(std::string_view text, std::size_t bytes = CHAT_BYTES);

// say "<text>" (to everyone) or say_team "<text>", the text made quotable.
std::string say_cmd(std::string_view text, bool team);

// A number below its argument (never 0): which template says the warning this time.
using Pick = std::function<std::size_t(std::size_t)>;

// The line of one of the templates, chosen by `pick`, filled for the player; empty when there is
// no template.
std::string warning_cmd(const std::vector<std::string>& forms, const WarningWords& words, bool team,
                        const Pick& pick);

// The vote to kick for `reason` (the game's word), then the warning, as one line the console
// runs in that order.
std::string kick_and_warn_cmd(const Player& player, std::string_view reason,
                              const std::string& warning);
