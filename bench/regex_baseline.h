// The yardstick: the player line grammar matched with std::regex, as a straightforward
// implementation would. Only the benchmarks use it.
#pragma once

#include <string_view>
#include <vector>

#include "player.h"

std::vector<Player> parse_status_regex(std::string_view text);
