#include "player.h"

#include <limits>

#include "legible.h"
#include "utf8.h"

namespace {

// The character at a position: whether it is white space, and its length in bytes.
struct CharKind {
    bool space;
    std::size_t len;
};

CharKind char_at(std::string_view s, std::size_t pos) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
        return {b == ' ' || (b >= 0x09 && b <= 0x0D), 1};
    }
    const utf8::Char c = utf8::decode(s, pos);
    return {utf8::is_space(c.cp), c.len};
}

std::size_t skip_space(std::string_view s, std::size_t pos) {
    while (pos < s.size()) {
        const CharKind c = char_at(s, pos);
        if (!c.space) {
            break;
        }
        pos += c.len;
    }
    return pos;
}

std::size_t skip_word(std::string_view s, std::size_t pos) {
    while (pos < s.size()) {
        const CharKind c = char_at(s, pos);
        if (c.space) {
            break;
        }
        pos += c.len;
    }
    return pos;
}

// The end of the maximal run of white space, or of other characters, that starts at `pos`;
// `run_is_space` tells which, `run_chars` how many characters it holds. Plain locals (not a
// struct) keep the loop in registers.
std::size_t run_end(std::string_view s, std::size_t pos, bool& run_is_space,
                    std::size_t& run_chars) {
    const CharKind first = char_at(s, pos);
    run_is_space = first.space;
    std::size_t end = pos + first.len;
    std::size_t n = 1;
    while (end < s.size()) {
        const CharKind c = char_at(s, end);
        if (c.space != run_is_space) {
            break;
        }
        end += c.len;
        ++n;
    }
    run_chars = n;
    return end;
}

}  // namespace

// The line is  '#' WS digits WS '"' name '"' WS id WS rest  with greedy, backtracking
// repetitions. Up to the opening quote the match is forced. After it, the closing quote is the
// last quote that ends a run of non-space and is followed by: a space run, a non-space run (the
// id), and a space run that is either followed by more text or at least two characters long (the
// rest needs one). One pass over the runs after the opening quote finds it, so the time is linear
// in the line's length whatever mix of quotes and spaces it holds. The line holds no line feed.
std::optional<PlayerLine> match_player_line(std::string_view line) {
    if (line.empty() || line[0] != '#') {
        return std::nullopt;
    }
    std::size_t pos = skip_space(line, 1);
    if (pos == 1) {
        return std::nullopt;
    }
    std::uint64_t userid = 0;
    const std::size_t digits = pos;
    for (; pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; ++pos) {
        const unsigned d = static_cast<unsigned>(line[pos] - '0');
        if (userid > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
            return std::nullopt;
        }
        userid = userid * 10 + d;
    }
    if (pos == digits) {
        return std::nullopt;
    }
    const std::size_t after_digits = pos;
    pos = skip_space(line, pos);
    if (pos == after_digits || pos >= line.size() || line[pos] != '"') {
        return std::nullopt;
    }
    const std::size_t name_begin = pos + 1;

    // Where the last four runs begin and end, in a ring; runs alternate between space and
    // non-space, so when the newest is a space run, the one three back is the candidate for the
    // closing quote and the one before the newest is the id.
    std::size_t begins[4];
    std::size_t ends[4];
    std::size_t runs = 0;

    std::size_t quote = 0;
    std::size_t id_begin = 0;
    std::size_t id_end = 0;
    std::size_t rest = std::string_view::npos;
    bool matched = false;
    for (pos = name_begin; pos < line.size();) {
        bool space = false;
        std::size_t chars = 0;
        const std::size_t end = run_end(line, pos, space, chars);
        begins[runs & 3] = pos;
        ends[runs & 3] = end;
        ++runs;
        pos = end;
        if (!space || runs < 4) {
            continue;
        }
        // The run three back ends where the name may close.
        const std::size_t closing_end = ends[(runs - 4) & 3];
        const bool at_end = end == line.size();
        if (line[closing_end - 1] == '"' && closing_end - 1 > name_begin &&
            (!at_end || chars >= 2)) {
            matched = true;
            quote = closing_end - 1;
            id_begin = begins[(runs - 2) & 3];
            id_end = ends[(runs - 2) & 3];
            rest = at_end ? std::string_view::npos : end;
        }
    }
    if (!matched) {
        return std::nullopt;
    }
    const std::string_view id = line.substr(id_begin, id_end - id_begin);
    if (id == "BOT") {
        return std::nullopt;
    }
    std::string_view connected;
    if (rest != std::string_view::npos) {
        connected = line.substr(rest, skip_word(line, rest) - rest);
    }
    return PlayerLine{userid, line.substr(name_begin, quote - name_begin), id, connected};
}

Player make_player(const PlayerLine& line) {
    return Player(line.userid, utf8::sanitize(line.name), line.id, utf8::sanitize(line.connected));
}

std::optional<Player> parse_player(std::string_view line) {
    if (line.find('\n') != std::string_view::npos) {
        return std::nullopt;
    }
    if (const auto m = match_player_line(line)) {
        return make_player(*m);
    }
    return std::nullopt;
}
