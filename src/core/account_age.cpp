/*
 * Estimates when an account was made by looking its number up in a table of each month's first
 * number. The embedded CSV is parsed once into rows of rising numbers, and account_made searches
 * them by halves, so it depends on the order that read_month_starts enforces. made_of takes the
 * number out of a 64-bit account value first.
 */
#include "account_age.h"

#include <algorithm>
#include <charconv>

#include "steamid.h"

// The table's bytes, built into the program (cmake/embed.cmake).
extern const unsigned char ACCOUNT_IDS_BY_MONTH[];
extern const std::size_t ACCOUNT_IDS_BY_MONTH_SIZE;

std::vector<MonthStart> read_month_starts(std::string_view csv) {
    std::vector<MonthStart> rows;
    while (!csv.empty()) {
        const std::size_t end = csv.find('\n');
        std::string_view line = csv.substr(0, end);
        // The last line may lack a line break; npos + 1 would wrap to 0 and read the same text
        // forever.
        csv = end == std::string_view::npos ? std::string_view() : csv.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::size_t comma = line.find(',');
        std::uint32_t first = 0;
        // A comma at 7 also proves that line[4] exists, so this test must come first.
        if (comma != 7 || line[4] != '-') {
            continue;  // the header, or no month
        }
        const std::string_view number = line.substr(comma + 1);
        const auto [at, ec] = std::from_chars(number.data(), number.data() + number.size(), first);
        // The whole field must be a number, and rows that do not rise are dropped, since the
        // binary search needs them sorted.
        if (ec == std::errc() && at == number.data() + number.size() &&
            (rows.empty() || first > rows.back().first)) {
            rows.push_back({std::string(line.substr(0, comma)), first});
        }
    }
    return rows;
}

const std::vector<MonthStart>& month_starts() {
    static const std::vector<MonthStart> table = read_month_starts(std::string_view(
        reinterpret_cast<const char*>(ACCOUNT_IDS_BY_MONTH), ACCOUNT_IDS_BY_MONTH_SIZE));
    return table;
}

Message account_made(std::uint32_t account_id, const std::vector<MonthStart>& table) {
    if (account_id == 0 || table.empty()) {
        return {};
    }
    if (account_id < table.front().first) {
        return Message(Code::AccountMadeBefore, {table.front().month});
    }
    if (account_id > table.back().first) {
        return Message(Code::AccountMadeAfter, {table.back().month});
    }
    // The last month whose first number is at or below it. Numbers are handed out in blocks:
    // one in a gap between two months' first numbers is of the earlier month.
    const auto next =
        std::upper_bound(table.begin(), table.end(), account_id,
                         [](std::uint32_t id, const MonthStart& row) { return id < row.first; });
    // The checks above rule out begin(), so there is a row before. With first numbers 100 and 200,
    // 150 finds the row of 200 and steps back to 100; 200 itself finds the end and gives its own
    // month.
    return Message(Code::AccountMadeAbout, {std::prev(next)->month});
}

Message made_of(std::uint64_t account) {
    // The account type sits in bits 52 to 55, the account number in the low 32.
    const bool individual = static_cast<EType>((account >> 52) & 0xFu) == EType::Individual;
    return individual ? account_made(static_cast<std::uint32_t>(account & 0xFFFFFFFFu)) : Message();
}
