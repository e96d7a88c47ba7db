// Steam's answers kept beside the history, in its database: what the Web API said of each
// account, and when it was asked.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "steam_api.h"

namespace database {
class Connection;
}

// Kept in one transaction; what is not kept is asked again.
void keep_steam(database::Connection& db, const std::vector<SteamFacts>& facts);
// What Steam said of the account last, if it was asked.
std::optional<SteamFacts> kept_steam(database::Connection& db, std::uint64_t account);
// Every answer kept.
std::vector<SteamFacts> kept_steam_all(database::Connection& db);
