// Players as the core tests compare them.
#pragma once

#include <string>
#include <vector>

#include "player.h"

// "412 Scout Main" for each player, in order.
inline std::vector<std::string> names(const std::vector<Player>& players) {
    std::vector<std::string> out;
    for (const Player& p : players) {
        out.push_back(std::to_string(p.userid) + " " + p.name);
    }
    return out;
}
