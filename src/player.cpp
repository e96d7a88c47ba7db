#include "player.h"

#include <algorithm>
#include <limits>

#include "utf8.h"

namespace {

struct Step {
    bool space;
    std::size_t len;
};

Step step(std::string_view s, std::size_t pos) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
        return {b == ' ' || (b >= 0x09 && b <= 0x0D), 1};
    }
    const utf8::Char c = utf8::decode(s, pos);
    return {utf8::is_space(c.cp), c.len};
}

std::size_t skip_space(std::string_view s, std::size_t pos) {
    while (pos < s.size()) {
        const Step st = step(s, pos);
        if (!st.space) {
            break;
        }
        pos += st.len;
    }
    return pos;
}

std::size_t skip_word(std::string_view s, std::size_t pos) {
    while (pos < s.size()) {
        const Step st = step(s, pos);
        if (st.space) {
            break;
        }
        pos += st.len;
    }
    return pos;
}

// A maximal run of white space or of other characters.
struct Run {
    std::size_t begin;
    std::size_t end;
    std::size_t chars;
    bool space;
};

}  // namespace

// The line is  '#' WS digits WS '"' name '"' WS id WS rest  with greedy, backtracking
// repetitions. Up to the opening quote the match is forced. After it, the closing quote is the
// last quote that ends a run of non-space and is followed by: a space run, a non-space run (the
// id), and a space run that is either followed by more text or at least two characters long (the
// rest needs one). One pass over the runs after the opening quote finds it, so the time is linear
// in the line's length whatever mix of quotes and spaces it holds.
std::optional<Player> parse_player(std::string_view line) {
    if (line.empty() || line[0] != '#' || line.find('\n') != std::string_view::npos) {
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

    // The last four completed runs, oldest first; runs alternate between space and non-space.
    Run hist[4];
    int count = 0;
    auto push = [&](const Run& r) {
        if (count < 4) {
            hist[count++] = r;
        } else {
            std::copy(hist + 1, hist + 4, hist);
            hist[3] = r;
        }
    };
    // After a space run was pushed: does the run before the id end with a usable closing quote?
    auto closes = [&]() {
        const Run& k = hist[0];
        return count == 4 && line[k.end - 1] == '"' && k.end - 1 > name_begin;
    };

    std::size_t quote = 0;
    std::size_t id_begin = 0;
    std::size_t id_end = 0;
    std::size_t rest = std::string_view::npos;
    bool matched = false;
    auto take = [&](std::size_t rest_begin) {
        matched = true;
        quote = hist[0].end - 1;
        id_begin = hist[2].begin;
        id_end = hist[2].end;
        rest = rest_begin;
    };

    Run cur{name_begin, name_begin, 0, false};
    for (pos = name_begin; pos < line.size();) {
        const Step st = step(line, pos);
        if (cur.chars > 0 && st.space != cur.space) {
            push(cur);
            if (cur.space && closes()) {
                take(pos);
            }
            cur = Run{pos, pos, 0, st.space};
        }
        cur.space = st.space;
        cur.end = pos + st.len;
        ++cur.chars;
        pos += st.len;
    }
    if (cur.chars > 0) {
        push(cur);
        if (cur.space && cur.chars >= 2 && closes()) {
            take(std::string_view::npos);
        }
    }
    if (!matched) {
        return std::nullopt;
    }
    const std::string_view id = line.substr(id_begin, id_end - id_begin);
    if (id == "BOT") {
        return std::nullopt;
    }
    std::string connected;
    if (rest != std::string_view::npos) {
        connected = utf8::sanitize(line.substr(rest, skip_word(line, rest) - rest));
    }
    return Player(userid, utf8::sanitize(line.substr(name_begin, quote - name_begin)), id,
                  std::move(connected));
}

std::vector<Player> parse_status(std::string_view text) {
    std::vector<Player> players;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Only lines that start with '#' can be player lines; skip the rest cheaply.
        if (end > begin && text[begin] == '#') {
            if (auto p = parse_player(text.substr(begin, end - begin))) {
                players.push_back(std::move(*p));
            }
        }
        begin = end + 1;
    }
    std::stable_sort(players.begin(), players.end(),
                     [](const Player& a, const Player& b) { return a.userid < b.userid; });
    return players;
}
