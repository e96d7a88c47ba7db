// Filling a custom column's format with any player, checked against properties that hold however
// the filling is done: a format without a placeholder comes back as it is, and a format built
// of plain text and placeholders gives that text with each placeholder's value in its place.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "check.h"
#include "column.h"

namespace {

constexpr std::array<const char*, 5> PLACEHOLDERS{"${userid}", "${name}", "${steam64}", "${steam2}",
                                                  "${steam3}"};

std::string without_dollars(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '$'), s.end());
    return s;
}

std::string fill(const std::string& fmt, const Player& p, ColumnManager& columns) {
    std::vector<std::unique_ptr<Column>> cs;
    cs.push_back(std::make_unique<CustomColumn>(0, "Custom", fmt));
    columns.clear();
    columns.register_columns(std::move(cs));
    const Row row = columns.get_item(p);
    CHECK(row.size() == 1 && row[0].has_value());
    return *row[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool built = in.ConsumeBool();
    const std::uint64_t userid = in.ConsumeIntegral<std::uint64_t>();
    std::string name = in.ConsumeRandomLengthString(64);
    const std::string steam = in.ConsumeRandomLengthString(32);
    ColumnManager columns;

    if (!built) {
        const std::string fmt = in.ConsumeRemainingBytesAsString();
        const Player p(userid, name, steam, "00:01");
        const std::string out = fill(fmt, p, columns);
        if (fmt.find("${") == std::string::npos) {
            CHECK(out == fmt);
        }
        // The last two values hold no '$', so nothing can build their placeholders again.
        CHECK(out.find("${steam2}") == std::string::npos);
        CHECK(out.find("${steam3}") == std::string::npos);

        const auto shown = columns.filter_link_items({out});
        CHECK(shown.size() == 1);
        CHECK(shown[0] == (columns.is_link(0) ? std::string(LINK_TEXT) : out));
        // With no placeholder in its first eight bytes, a format's link prefix is its own.
        if (fmt.find("${") >= 8) {
            CHECK(columns.is_link(0) == is_link_text(fmt));
        }
        return 0;
    }

    // Plain text without '$' between placeholders, and a name without '$': no step can find or
    // make a placeholder that is not one of those written, so each is its value.
    name = without_dollars(name);
    const Player p(userid, name, steam, "00:01");
    const std::array<std::string, 5> values{std::to_string(userid), name,
                                            std::to_string(p.steamid.as_64()),
                                            p.steamid.as_steam2(), p.steamid.as_steam3()};
    std::string fmt;
    std::string expected;
    // The output's length: the format's, less each placeholder's, plus its value's.
    std::size_t length = 0;
    while (in.remaining_bytes() > 0) {
        if (in.ConsumeBool()) {
            const auto k = in.ConsumeIntegralInRange<std::size_t>(0, PLACEHOLDERS.size() - 1);
            fmt += PLACEHOLDERS[k];
            expected += values[k];
            length += values[k].size() - std::string(PLACEHOLDERS[k]).size();
        } else {
            const std::string text = without_dollars(in.ConsumeRandomLengthString(16));
            fmt += text;
            expected += text;
        }
    }
    const std::string out = fill(fmt, p, columns);
    CHECK(out.size() == fmt.size() + length);
    CHECK(out == expected);
    return 0;
}
