/*
 * Turns account numbers, clock times and connection texts into comparable figures, and picks from
 * a list of newcomers the largest group that looks like one batch. Account and calendar months are
 * counted on the same scale, so they can be compared and subtracted directly. The group search
 * takes months and arrival times already worked out and calls none of the other functions. Nothing
 * is kept between calls.
 */
#include "bot_wave.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

std::optional<MonthIndex> parse_month(std::string_view text) {
    int year = 0;
    int month = 0;
    if (text.size() != 7 || text[4] != '-') {
        return std::nullopt;
    }
    const auto [y_end, y_ec] = std::from_chars(text.data(), text.data() + 4, year);
    const auto [m_end, m_ec] = std::from_chars(text.data() + 5, text.data() + 7, month);
    // from_chars stops without an error at the first character that is no digit, so "202x-11"
    // would pass as year 202 without the end checks.
    if (y_ec != std::errc() || m_ec != std::errc() || y_end != text.data() + 4 ||
        m_end != text.data() + 7 || month < 1 || month > 12) {
        return std::nullopt;
    }
    return year * 12 + month - 1;
}

}  // namespace

std::optional<MonthIndex> month_made(std::uint32_t account_id,
                                     const std::vector<MonthStart>& table) {
    if (account_id == 0 || table.empty() || account_id < table.front().first) {
        return std::nullopt;
    }
    // The table must be in ascending order. This finds the first row starting after the number, so
    // the row before it holds the number; the check above guarantees there is one.
    const auto next =
        std::upper_bound(table.begin(), table.end(), account_id,
                         [](std::uint32_t id, const MonthStart& row) { return id < row.first; });
    const MonthStart& row = *std::prev(next);
    const std::optional<MonthIndex> month = parse_month(row.month);
    if (!month || next != table.end() || table.size() < 2) {
        return month;
    }
    // Past the table: as many months on as the numbers handed out in its last month reach.
    const MonthStart& before = table[table.size() - 2];
    const std::uint32_t per_month = row.first - before.first;
    // With last rows starting at 1000 and 1400, number 2300 gives 900 / 400 = 2 months after the
    // last row's.
    return *month + static_cast<MonthIndex>((account_id - row.first) / per_month);
}

MonthIndex month_of(std::int64_t seconds) {
    // Days to a civil date (Howard Hinnant's algorithm), for years since 1970 and before.
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    // Days are counted from 1 March of year 0, so a leap day falls at the end of its year.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return static_cast<MonthIndex>(year * 12 + month - 1);
}

std::string month_text(MonthIndex month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", month / 12, month % 12 + 1);
    return text;
}

std::optional<std::int64_t> connected_seconds(std::string_view text) {
    // Up to three fields of digits, each after the first at most two: "1:02:33", "05:23".
    std::int64_t total = 0;
    int fields = 0;
    while (true) {
        std::uint32_t field = 0;  // unsigned: no sign is read
        const char* start = text.data();
        const auto [end, ec] = std::from_chars(start, text.data() + text.size(), field);
        const std::size_t digits = static_cast<std::size_t>(end - start);
        // Only the first field may pass 59: "75:10" is 4510 seconds.
        if (ec != std::errc() || digits == 0 || digits > (fields == 0 ? 4 : 2) ||
            (fields > 0 && field > 59)) {
            return std::nullopt;
        }
        // "1:02:33" grows as 1, 62, 3753.
        total = total * 60 + field;
        ++fields;
        text.remove_prefix(digits);
        if (text.empty()) {
            break;
        }
        if (text.front() != ':' || fields == 3) {
            return std::nullopt;
        }
        text.remove_prefix(1);
    }
    // A lone number is not taken as a time.
    return fields >= 2 ? std::optional<std::int64_t>(total) : std::nullopt;
}

std::vector<std::size_t> fresh_wave(const std::vector<Newcomer>& newcomers, MonthIndex now,
                                    const WaveRules& rules) {
    std::vector<const Newcomer*> fresh;
    for (const Newcomer& n : newcomers) {
        if (n.past_table || n.month >= now - rules.fresh_months) {
            fresh.push_back(&n);
        }
    }
    // By when they joined: for each first month, the most that joined within the window.
    std::sort(fresh.begin(), fresh.end(),
              [](const Newcomer* a, const Newcomer* b) { return a->arrived < b->arrived; });
    // Each month a group can begin in: few, as fresh accounts are of a few months.
    std::vector<MonthIndex> months;
    for (const Newcomer* n : fresh) {
        months.push_back(n->month);
    }
    std::sort(months.begin(), months.end());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    std::vector<const Newcomer*> best;
    std::vector<const Newcomer*> run;
    // A group's earliest month is always one of these, so no other start needs trying.
    for (const MonthIndex from : months) {
        run.clear();
        std::size_t begin = 0;
        for (const Newcomer* n : fresh) {
            if (n->month < from || n->month > from + rules.spread_months) {
                continue;
            }
            run.push_back(n);
            // Arrivals ascend, so the window's start only moves forward: with 0, 100, 350, 390 and
            // a window of 300, 350 drops the 0 and three remain.
            while (n->arrived - run[begin]->arrived > rules.arrival_window) {
                ++begin;
            }
            // On a tie the group found first stays.
            if (run.size() - begin > best.size()) {
                best.assign(run.begin() + static_cast<std::ptrdiff_t>(begin), run.end());
            }
        }
    }
    if (best.size() < rules.least) {
        return {};
    }
    std::vector<std::size_t> rows;
    for (const Newcomer* n : best) {
        rows.push_back(n->row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}
