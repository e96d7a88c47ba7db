// The signs of a wave of bots in one listing: how old an account is, how long a player has been
// connected, and which newcomers make a wave.
#include "bot_wave.h"

#include <gtest/gtest.h>

namespace {

// Each row gives the first account id of its month. The rows are 1000 ids apart, which is also the
// rate used past the last one.
const std::vector<MonthStart> TABLE{{"2025-05", 1000}, {"2025-06", 2000}, {"2025-07", 3000}};
// Months count from January of year 0 as year * 12 + (month - 1), so 6 stands for July.
const MonthIndex JULY_2025 = 2025 * 12 + 6;

}  // namespace

TEST(BotWave, AnAccountsMonthComesFromTheTableAndPastItAtItsLastRate) {
    // Ids below the first row have no month, and a start belongs to its own month: 1999 is May,
    // 2000 is June. Past the table, 20500 gives (20500 - 3000) / 1000 = 17 whole months after
    // July.
    const std::vector<std::pair<std::uint32_t, std::optional<MonthIndex>>> cases{
        {0, std::nullopt},       {999, std::nullopt},
        {1000, JULY_2025 - 2},   {1999, JULY_2025 - 2},
        {2000, JULY_2025 - 1},   {3000, JULY_2025},
        {3999, JULY_2025},       {4000, JULY_2025 + 1},
        {20500, JULY_2025 + 17}, {4294967295u, JULY_2025 + (4294967295u - 3000) / 1000},
    };
    for (const auto& [id, month] : cases) {
        EXPECT_EQ(month_made(id, TABLE), month) << id;
    }
    EXPECT_EQ(month_made(5000, {}), std::nullopt);
    // A single row gives no rate to go on with, so the id stays in that row's month.
    EXPECT_EQ(month_made(5000, {{"2025-05", 1000}}), JULY_2025 - 2);
    EXPECT_EQ(month_text(JULY_2025), "2025-07");
    EXPECT_EQ(month_text(2026 * 12 + 11), "2026-12");
}

TEST(BotWave, TheMonthOfATime) {
    // The expected months are those of UTC. A time before 1970 needs rounding down: division that
    // truncates toward zero would put -1 in January 1970.
    const std::vector<std::pair<std::int64_t, MonthIndex>> cases{
        {0, 1970 * 12},
        {-1, 1969 * 12 + 11},
        {951782400, 2000 * 12 + 1},    // 2000-02-29, a leap day
        {1798761599, 2026 * 12 + 11},  // 2026-12-31 23:59:59
        {1798761600, 2027 * 12},       // 2027-01-01
    };
    for (const auto& [seconds, month] : cases) {
        EXPECT_EQ(month_of(seconds), month) << seconds;
    }
}

TEST(BotWave, HowLongAPlayerHasBeenConnected) {
    // Without hours the minutes may pass 59: 123:05 is 123 * 60 + 5 = 7385. The whole text has to
    // match, so a trailing space gives no value rather than a partial one.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"05:23", 323},
        {"1:02:33", 3753},
        {"00:00", 0},
        {"123:05", 7385},
        {"", std::nullopt},
        {"5", std::nullopt},
        {"05:", std::nullopt},
        {":05", std::nullopt},
        {"05:60", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"05:230", std::nullopt},
        {"-1:05", std::nullopt},
        {"05:2x", std::nullopt},
        {"99999:00", std::nullopt},
        {"1:02:33 ", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) {
        EXPECT_EQ(connected_seconds(text), seconds) << text;
    }
}

// Fresh accounts of one batch that joined within minutes are a wave; a party of old accounts,
// accounts months apart or players who came in over an hour are not.
TEST(BotWave, AWaveIsFreshAccountsOfOneBatchThatJoinedTogether) {
    const MonthIndex now = 2026 * 12 + 11;
    const std::int64_t t = 1797768000;
    struct Case {
        const char* what;
        std::vector<Newcomer> newcomers;
        // Holds the newcomers' own first values, not their positions in the vector, as the case
        // expecting 3, 7 and 9 shows.
        std::vector<std::size_t> wave;
    };
    // The cases pin the limits: three newcomers are enough, three months old is still fresh, and
    // joins 300 seconds apart go together while 301 do not. In the last case 1, 2 and 3 also fit
    // in 201 seconds, so of two equal groups the earlier one wins.
    const std::vector<Case> cases{
        {"five fresh, joined within a minute",
         {{0, now, false, t},
          {1, now, false, t + 20},
          {2, now - 1, false, t + 40},
          {3, now, false, t + 50},
          {4, now, false, t + 60}},
         {0, 1, 2, 3, 4}},
        {"six old accounts together",
         {{0, 2009 * 12, false, t},
          {1, 2009 * 12, false, t},
          {2, 2010 * 12, false, t},
          {3, 2011 * 12, false, t},
          {4, 2009 * 12, false, t},
          {5, 2012 * 12, false, t}},
         {}},
        {"two fresh are no wave", {{0, now, false, t}, {1, now, false, t}}, {}},
        {"three fresh, months apart",
         {{0, now, false, t}, {1, now - 2, false, t}, {2, now - 3, false, t}},
         {}},
        {"three fresh, over an hour",
         {{0, now, false, t}, {1, now, false, t + 1800}, {2, now, false, t + 3600}},
         {}},
        {"three past the table, whatever their month",
         {{3, now - 9, true, t}, {7, now - 9, true, t + 100}, {9, now - 8, true, t + 299}},
         {3, 7, 9}},
        {"four months old is not fresh",
         {{0, now - 4, false, t}, {1, now - 4, false, t}, {2, now - 4, false, t}},
         {}},
        {"the largest group of several",
         {{0, now, false, t},
          {1, now, false, t + 10},
          {2, now, false, t + 20},
          {3, now - 3, false, t + 5000},
          {4, now - 3, false, t + 5010},
          {5, now - 3, false, t + 5020},
          {6, now - 3, false, t + 5030},
          {8, now, false, t + 9000}},
         {3, 4, 5, 6}},
        {"a late one stays out",
         {{0, now, false, t},
          {1, now, false, t + 100},
          {2, now, false, t + 300},
          {3, now, false, t + 301}},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fresh_wave(c.newcomers, now), c.wave) << c.what;
    }
}
