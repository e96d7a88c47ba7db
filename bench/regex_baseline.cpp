/*
 * Cuts the text at newlines, matches each whole line against one regular expression and collects a
 * player from each match that is not a bot. The list comes back sorted by userid.
 */
#include "regex_baseline.h"

#include <algorithm>
#include <regex>
#include <string>

std::vector<Player> parse_status_regex(std::string_view text) {
    static const std::regex line_re(R"re(^#\s+(\d+)\s+"(.+)"\s+(\S+)\s+(.+)$)re");
    std::vector<Player> players;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string line(text.substr(begin, end - begin));
        std::smatch m;
        if (std::regex_match(line, m, line_re) && m[3] != "BOT") {
            const std::string rest = m[4];
            const auto word_begin = rest.find_first_not_of(" \t\r\v\f");
            std::string connected;
            // The last group can be white space alone, when two or more spaces end the line;
            // connected then stays empty.
            if (word_begin != std::string::npos) {
                connected = rest.substr(word_begin,
                                        rest.find_first_of(" \t\r\v\f", word_begin) - word_begin);
            }
            players.emplace_back(std::stoull(m[1]), m[2], m[3].str(), std::move(connected));
        }
        begin = end + 1;
    }
    // Stable, so players with equal userids keep the order of their lines.
    std::stable_sort(players.begin(), players.end(),
                     [](const Player& a, const Player& b) { return a.userid < b.userid; });
    return players;
}
