// The listing read once, on any text: its players checked against a plain backtracking reading
// of the line grammar, its server lines, count and reason for no players against the readings
// the Load made before, one pass each.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check.h"
#include "listing.h"
#include "name_marks.h"
#include "player.h"
#include "utf8.h"

namespace {

// The grammar read the slow, obvious way: characters decoded up front, every candidate for the
// closing quote tried from the last one back, the first that lets the tail match wins.
std::optional<Player> reference(std::string_view line) {
    std::vector<char32_t> cp;
    std::vector<std::size_t> at;  // byte offset of each character, plus the end
    for (std::size_t pos = 0; pos < line.size();) {
        const utf8::Char c = utf8::decode(line, pos);
        cp.push_back(c.cp);
        at.push_back(pos);
        pos += c.len;
    }
    at.push_back(line.size());
    const std::size_t n = cp.size();
    auto ws = [&](std::size_t i) { return utf8::is_space(cp[i]); };
    auto count = [&](std::size_t i, bool space) {
        std::size_t k = 0;
        while (i + k < n && ws(i + k) == space) {
            ++k;
        }
        return k;
    };

    if (n == 0 || cp[0] != '#') {
        return std::nullopt;
    }
    std::size_t i = 1;
    const std::size_t lead = count(i, true);
    if (lead == 0) {
        return std::nullopt;
    }
    i += lead;
    std::uint64_t userid = 0;
    const std::size_t digits = i;
    for (; i < n && cp[i] >= '0' && cp[i] <= '9'; ++i) {
        const std::uint64_t d = cp[i] - '0';
        if (userid > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
            return std::nullopt;
        }
        userid = userid * 10 + d;
    }
    if (i == digits) {
        return std::nullopt;
    }
    const std::size_t gap = count(i, true);
    if (gap == 0 || i + gap >= n || cp[i + gap] != '"') {
        return std::nullopt;
    }
    const std::size_t name_begin = i + gap + 1;
    for (std::size_t q = n; q-- > name_begin + 1;) {
        if (cp[q] != '"') {
            continue;
        }
        std::size_t j = q + 1;
        const std::size_t a = count(j, true);
        if (a == 0) {
            continue;
        }
        j += a;
        const std::size_t b = count(j, false);
        if (b == 0) {
            continue;
        }
        const std::size_t id_begin = j;
        j += b;
        const std::size_t c = count(j, true);
        if (c == 0 || (j + c == n && c < 2)) {
            continue;
        }
        const std::string_view id = line.substr(at[id_begin], at[j] - at[id_begin]);
        if (id == "BOT") {
            return std::nullopt;
        }
        std::string connected;
        if (j + c < n) {
            const std::size_t word = j + c;
            connected = line.substr(at[word], at[word + count(word, false)] - at[word]);
        }
        return Player(userid, utf8::sanitize(line.substr(at[name_begin], at[q] - at[name_begin])),
                      id, utf8::sanitize(connected));
    }
    return std::nullopt;
}

bool same(const Player& a, const Player& b) {
    return a.userid == b.userid && a.name == b.name && a.steamid.as_64() == b.steamid.as_64() &&
           a.connected_str == b.connected_str;
}

bool valid_utf8(const std::string& s) {
    return utf8::sanitize(s) == s;
}

bool has_space(const std::string& s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const utf8::Char c = utf8::decode(s, pos);
        if (utf8::is_space(c.cp)) {
            return true;
        }
        pos += c.len;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Listing listing = read_listing(text);
    const std::vector<Player>& players = listing.players;

    // A reason only for a text without players; server lines as shown, one line each.
    CHECK(players.empty() || listing.why_none == NoPlayers::Unknown);
    for (const std::string* line :
         {&listing.server.hostname, &listing.server.map, &listing.server.address}) {
        CHECK(valid_utf8(*line) && line->find('\n') == std::string::npos);
    }

    std::vector<Player> expected;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(begin, end - begin);
        const auto fast = parse_player(line);
        const auto slow = reference(line);
        CHECK(fast.has_value() == slow.has_value());
        if (fast) {
            CHECK(same(*fast, *slow));
            expected.push_back(*slow);
        }
        begin = end + 1;
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Player& a, const Player& b) { return a.userid < b.userid; });
    CHECK(players.size() == expected.size());
    for (std::size_t k = 0; k < players.size(); ++k) {
        const Player& p = players[k];
        CHECK(same(p, expected[k]));
        CHECK(!p.name.empty());
        CHECK(p.name.find('\n') == std::string::npos);
        CHECK(valid_utf8(p.name) && valid_utf8(p.connected_str));
        CHECK(!has_space(p.connected_str));
        CHECK(p.kick_cmd() == "callvote kick " + std::to_string(p.userid));
    }

    // Marks: taking hidden characters out leaves valid text, never longer, with none of the
    // hidden characters but those inside emoji; a row's group of same names holds exactly the
    // rows whose names read the same once those and the outer white space are gone, itself
    // among them. Checked in linear time, as many players of one name must be.
    const NameMarks marks(players);
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::size_t> count;
    for (std::size_t k = 0; k < players.size(); ++k) {
        const std::string visible = without_hidden(players[k].name);
        CHECK(valid_utf8(visible) && visible.size() <= players[k].name.size());
        CHECK(marks.has_hidden(k) == (visible != players[k].name));
        for (std::size_t pos = 0; pos < visible.size();) {
            const utf8::Char c = utf8::decode(visible, pos);
            CHECK(!is_hidden_char(c.cp) || c.cp == 0x200D || c.cp == 0xFE0E || c.cp == 0xFE0F);
            pos += c.len;
        }
        keys.push_back(utf8::trim(visible));
        ++count[keys.back()];
    }
    for (std::size_t k = 0; k < players.size(); ++k) {
        const std::vector<std::size_t>& same = marks.same_name(k);
        const std::size_t n = count[keys[k]];
        CHECK(same.size() == (n > 1 ? n : 0));
        CHECK(marks.marked(k) == (n > 1 || marks.has_hidden(k) || marks.lookalikes(k) > 0));
        if (!same.empty()) {
            CHECK(std::is_sorted(same.begin(), same.end()));
            CHECK(std::binary_search(same.begin(), same.end(), k));
            CHECK(keys[same.front()] == keys[k]);
        }
    }
    return 0;
}
