// The warnings the row menu copies for the game's chat: the user's templates, else a few in the
// user's language, filled with what the marks and the lists say of the player.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chat_warning.h"
#include "player.h"
#include "preferences.h"
#include "session_view.h"

// The templates used while the user has none: for a player something marks, and for one
// nothing does (whose reason and list would be empty).
std::vector<std::string> default_warnings(bool marked);

// What the placeholders stand for: the player's name and, for a player of the listing, user
// id; why the marks or lists mark them, and which.
WarningWords warning_words(const std::string& name, const std::optional<Player>& player,
                           const RowFacts& facts);

// The line to copy: one of the user's templates, or the defaults, chosen by `pick`, said to
// everyone or the team as the user chose.
std::string warning_line(const Preferences& preferences, const WarningWords& words,
                         const Pick& pick);

// A pick at random, as the menus make it.
Pick random_pick();
