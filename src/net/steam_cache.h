// Steam's answers kept beside the history, in its database: what the Web API said of each
// account and its friends, and when it was asked; and the players' pictures, by their hash. Each
// is a part of the database of its own (schema.h), readied before it is used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "steam_api.h"

namespace database {
class Connection;
}

// Brings the tables of Steam's answers and friend lists up to date, or, on a file only read,
// looks whether they are; false when they cannot be used (the file has them of a newer Lystrel,
// or could not be written), and nothing of them is to be read or kept. Once they are up to date
// it only reads, so that each use on the history's lane may ask first.
bool ready_steam_tables(database::Connection& db, bool read_only);
// The same for the table of the pictures.
bool ready_picture_tables(database::Connection& db, bool read_only);

// Kept in one transaction; what is not kept is asked again.
void keep_steam(database::Connection& db, const std::vector<SteamFacts>& facts);
// What Steam said of the account last, if it was asked.
std::optional<SteamFacts> kept_steam(database::Connection& db, std::uint64_t account);
// Every answer kept.
std::vector<SteamFacts> kept_steam_all(database::Connection& db);

// Friend lists, kept in one transaction in place of those before.
void keep_friends(database::Connection& db, const std::vector<FriendList>& lists);
// The friend lists kept of the accounts that have one.
std::vector<FriendList> kept_friends(database::Connection& db,
                                     const std::vector<std::uint64_t>& accounts);

// A picture's bytes as they were fetched, by its hash.
void keep_picture(database::Connection& db, const std::string& hash, const std::string& bytes,
                  std::int64_t now);
std::optional<std::string> kept_picture(database::Connection& db, const std::string& hash);
