// Which players of one listing look like one wave of bots. Bot operators start their accounts
// together: made within weeks of each other, new, never met before, and joining the same game
// within minutes. Three of them at once is seldom chance; regular players who come as a party
// have older accounts, or were met before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "account_age.h"

// A month, counted from the start of year 0: 2026-11 is 2026 * 12 + 10.
using MonthIndex = std::int32_t;

// The month an account number was handed out in, about: from the table's rows, and past its
// last row at the rate of its last month. None for 0, below the table, or an empty table.
std::optional<MonthIndex> month_made(std::uint32_t account_id,
                                     const std::vector<MonthStart>& table = month_starts());
// The month of a time, seconds since 1970 (UTC).
MonthIndex month_of(std::int64_t seconds);
// The "2026-11" of a month.
std::string month_text(MonthIndex month);

// How long a player has been connected, from the listing's "05:23" or "1:02:33"; none when it
// says no time.
std::optional<std::int64_t> connected_seconds(std::string_view text);

// The thresholds of a wave, and why they are what they are.
struct WaveRules {
    // A wave is three or more: as with a name three players share, two is too often chance.
    std::size_t least = 3;
    // Fresh: made within the last three months. Operators use an account for about a week
    // before it is banned; a regular player's account is months or years old.
    MonthIndex fresh_months = 3;
    // Made within a month of each other: a wave's accounts are made in one batch.
    MonthIndex spread_months = 1;
    // Joined within five minutes of each other: one script starts them all; a party of friends
    // joins together too, but their accounts are older or were met before.
    std::int64_t arrival_window = 5 * 60;
};

// A player of the listing that could be of a wave: never met before, and its account's month.
struct Newcomer {
    std::size_t row = 0;
    MonthIndex month = 0;      // the month its account was made, about
    bool past_table = false;   // newer than the table of account numbers reaches: fresh
    std::int64_t arrived = 0;  // when it joined the game, seconds since 1970
};

// The rows, in increasing order, of the largest group of fresh newcomers that were made within
// `spread_months` of each other and joined within `arrival_window`; empty when it is smaller
// than `least`. `now` is the listing's month.
std::vector<std::size_t> fresh_wave(const std::vector<Newcomer>& newcomers, MonthIndex now,
                                    const WaveRules& rules = {});
