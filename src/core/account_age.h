// How old an account is, about: the month its account number was handed out in, from a table of
// the first account number of each month (resources/account-ids-by-month.csv, built into the
// program; a later release refreshes the file).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "message.h"

// The first account number of a month.
struct MonthStart {
    std::string month;  // "2017-11"
    std::uint32_t first;
};

// The table's rows, read from its CSV text ("month,first_account_id" and a row a month, in
// order). Rows that do not read are passed over.
std::vector<MonthStart> read_month_starts(std::string_view csv);

// The table built into the program.
const std::vector<MonthStart>& month_starts();

// AccountMadeAbout("2017-11"): the month the account number falls in; AccountMadeBefore the
// table's first month below its first row, AccountMadeAfter its last past its last. Empty for
// an account number of 0.
Message account_made(std::uint32_t account_id,
                     const std::vector<MonthStart>& table = month_starts());

// The same for a 64-bit account value: for an individual's account, else empty.
Message made_of(std::uint64_t account);
