// Filling a custom column's format with any player, checked against a plain reading of the rule:
// each placeholder in turn, every occurrence, in the text the step before left.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <string>

#include "check.h"
#include "column.h"

namespace {

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos;
         at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::uint64_t userid = in.ConsumeIntegral<std::uint64_t>();
    const std::string name = in.ConsumeRandomLengthString(64);
    const std::string steam = in.ConsumeRandomLengthString(32);
    const std::string fmt = in.ConsumeRemainingBytesAsString();
    const Player p(userid, name, steam, "00:01");

    std::vector<std::unique_ptr<Column>> cs;
    cs.push_back(std::make_unique<CustomColumn>(0, "Custom", fmt));
    ColumnManager columns;
    columns.register_columns(std::move(cs));
    const Row row = columns.get_item(p);
    CHECK(row.size() == 1 && row[0].has_value());
    const std::string& out = *row[0];

    std::string expected = fmt;
    expected = replaced(expected, "${userid}", std::to_string(p.userid));
    expected = replaced(expected, "${name}", p.name);
    expected = replaced(expected, "${steam64}", std::to_string(p.steamid.as_64()));
    expected = replaced(expected, "${steam2}", p.steamid.as_steam2());
    expected = replaced(expected, "${steam3}", p.steamid.as_steam3());
    CHECK(out == expected);
    if (fmt.find("${") == std::string::npos) {
        CHECK(out == fmt);
    }
    // The last two values hold no '$', '{' or '}', so nothing can rebuild their placeholders.
    CHECK(out.find("${steam2}") == std::string::npos);
    CHECK(out.find("${steam3}") == std::string::npos);

    const auto shown = columns.filter_link_items(row);
    CHECK(shown.size() == 1);
    CHECK(shown[0] == (columns.is_link(0) ? std::string(LINK_TEXT) : out));
    // With no placeholder in its first eight bytes, a format's link prefix is its own.
    if (fmt.find("${") >= 8) {
        CHECK(columns.is_link(0) == is_link_text(fmt));
    }
    return 0;
}
