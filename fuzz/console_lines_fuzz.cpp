// Any text as the console's lines: the player lines of the status blocks are the text's status
// rows, each in one block at most, in their order, and each block reads as a listing; chat and name
// changes split lines where they may.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "console_lines.h"
#include "listing.h"
#include "player.h"

namespace {

// Takes off at most one trailing carriage return, then the timestamp. The pointer checks below
// compare against the result, so it has to stay a view into the line.
std::string_view plain(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return without_timestamp(line);
}

// Gives at least one line, even for empty text; a newline at the end adds an empty last line, so
// "a\n" gives "a" and "".
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// Whether `part` is a view into `whole` that ends where `whole` does.
bool ends(std::string_view part, std::string_view whole) {
    // Compares addresses, not characters: an equal text stored elsewhere does not pass.
    return part.data() + part.size() == whole.data() + whole.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = lines_of(text);

    StatusBlocks assembler;
    std::vector<std::string> blocks;
    std::vector<std::string> expected;
    std::size_t longest = 0;
    for (const std::string_view line : lines) {
        longest = std::max(longest, line.size());
        if (is_status_row(plain(line))) {
            expected.emplace_back(plain(line));
        }
        if (auto block = assembler.add(line)) {
            blocks.push_back(std::move(*block));
        }
    }
    if (auto block = assembler.quiet()) {
        blocks.push_back(std::move(*block));
    }
    CHECK(!assembler.quiet());
    std::vector<std::string> got;
    for (const std::string& block : blocks) {
        CHECK(!parse_status(block).empty());
        CHECK(block.size() <= StatusBlocks::MAX_BLOCK + longest);
        for (const std::string_view line : lines_of(block)) {
            if (parse_player(line)) {
                CHECK(is_status_row(line));
                got.emplace_back(line);
            }
        }
    }
    // In the text's order, each once.
    std::size_t at = 0;
    for (const std::string& line : got) {
        while (at < expected.size() && expected[at] != line) {
            ++at;
        }
        CHECK(at < expected.size());
        ++at;
    }

    // The names known are those of the text's player lines.
    std::set<std::string, std::less<>> names;
    for (const Player& p : parse_status(text)) {
        names.insert(p.name);
    }
    const IsName is_name = [&](std::string_view n) { return names.count(n) > 0; };
    for (const std::string_view line : lines) {
        const std::string_view seen = plain(line);
        if (const auto chat = read_chat(line, is_name)) {
            CHECK(!chat->name.empty() && chat->name.size() <= MAX_NAME_TRIED + 13);
            CHECK(ends(chat->message, seen));
            CHECK(std::string_view(chat->name.data() + chat->name.size(), 4) == " :  ");
            CHECK(chat->name.data() + chat->name.size() + 4 == chat->message.data());
            CHECK(!chat->known || is_name(chat->name));
            CHECK(chat->name.data() == seen.data() || chat->dead || chat->team || chat->spectator);
        }
        if (const auto change = read_name_change(line, is_name)) {
            CHECK(change->old_name.data() == seen.data() && !change->old_name.empty());
            CHECK(!change->new_name.empty() && ends(change->new_name, seen));
            CHECK(!change->known || is_name(change->old_name));
        }
    }
    return 0;
}
