#include "listing.h"

#include <algorithm>

#include "legible.h"
#include "utf8.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Spaces and tabs, as the count line has them.
std::string_view skip_spaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    return s;
}

std::string_view skip_digits(std::string_view s) {
    while (!s.empty() && is_digit(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The value of a header line "<key> : <value>" (spaces around the colon as the game writes
// them), or nothing when the line is not one of `key`.
std::optional<std::string_view> header_value(std::string_view line, std::string_view key) {
    const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) {
        ++at;
    }
    if (!starts_with(line.substr(at), key)) {
        return std::nullopt;
    }
    at += key.size();
    while (at < line.size() && is_blank(line[at])) {
        ++at;
    }
    if (at == line.size() || line[at] != ':') {
        return std::nullopt;
    }
    std::string_view value = line.substr(at + 1);
    while (!value.empty() && is_blank(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && is_blank(value.back())) {
        value.remove_suffix(1);
    }
    return value;
}

// What a header value is worth keeping: at most a line's length of it.
std::string kept(std::string_view value) {
    return legible::cut(value, 2 * legible::TITLE);
}

std::string_view first_word(std::string_view value) {
    return value.substr(0, value.find(' '));
}

// A header line fills the first of its key that is still empty; a key whose line has no value
// waits for a later one.
void read_header(std::string_view line, ServerLines& server) {
    if (server.hostname.empty()) {
        if (const auto v = header_value(line, "hostname")) {
            server.hostname = kept(*v);
            return;
        }
    }
    if (server.map.empty()) {
        if (const auto v = header_value(line, "map")) {
            server.map = kept(first_word(*v));  // "pl_upward at: 0 x, 0 y, 0 z"
            return;
        }
    }
    if (server.address.empty()) {
        if (const auto v = header_value(line, "udp/ip")) {
            server.address = kept(first_word(*v));
        }
    }
}

// Header and count lines start, after blanks, with one of these letters: the rest of the
// console's lines are passed over at once.
bool may_be_header(std::string_view line) {
    const std::size_t at = line.find_first_not_of(" \t\r");
    if (at == std::string_view::npos) {
        return false;
    }
    const char c = line[at];
    return c == 'h' || c == 'm' || c == 'u' || c == 'p';
}

// The count of "players : 21 humans, 0 bots (24 max)"; six digits at most, as no server holds
// more.
std::optional<std::size_t> humans_on(std::string_view line) {
    line = skip_spaces(line);
    if (!starts_with(line, "players")) {
        return std::nullopt;
    }
    line = skip_spaces(line.substr(7));
    if (line.empty() || line.front() != ':') {
        return std::nullopt;
    }
    line = skip_spaces(line.substr(1));
    const std::string_view after = skip_digits(line);
    const std::size_t digits = line.size() - after.size();
    if (digits == 0 || digits > 6 || !starts_with(skip_spaces(after), "humans")) {
        return std::nullopt;
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        n = n * 10 + static_cast<std::size_t>(line[i] - '0');
    }
    return n;
}

// A player line after something with a colon, as console.log writes them:
// "12/14/2026 - 20:13:45: #    412 "Scout Main" ...".
bool timestamped(std::string_view line) {
    const std::size_t hash = line.find('#');
    return hash != std::string_view::npos && hash > 0 &&
           line.substr(0, hash).find(':') != std::string_view::npos &&
           match_player_line(line.substr(hash)).has_value();
}

// Counter-Strike's listing: a slot number between the user id and the quoted name
// ("# 2 1 "name" STEAM_1:0:1 ..."), or its newer form's "---------players--------" block.
bool other_game_line(std::string_view line) {
    if (starts_with(line, "---------players--------")) {
        return true;
    }
    if (line.empty() || line.front() != '#') {
        return false;
    }
    std::string_view rest = skip_spaces(line.substr(1));
    const std::string_view after_id = skip_digits(rest);
    if (after_id.size() == rest.size()) {
        return false;
    }
    rest = skip_spaces(after_id);
    const std::string_view after_slot = skip_digits(rest);
    return after_slot.size() != rest.size() && !skip_spaces(after_slot).empty() &&
           skip_spaces(after_slot).front() == '"';
}

// Whether the line is white space throughout (Unicode's, as utf8::trim takes away). A line
// feed never ends a character, so line by line reads as the whole text does.
bool blank(std::string_view line) {
    for (std::size_t pos = 0; pos < line.size();) {
        const utf8::Char c = utf8::decode(line, pos);
        if (!utf8::is_space(c.cp)) {
            return false;
        }
        pos += c.len;
    }
    return true;
}

}  // namespace

Listing read_listing(std::string_view text) {
    Listing listing;
    // Matches are small views into the text: sorting them and then building each player in
    // place costs far less than building the players first and sorting those.
    std::vector<PlayerLine> matches;
    // Why there are no players matters only while there are none; once a timestamped line
    // settles it, nothing later changes it.
    bool timestamps = false;
    bool other_game = false;
    bool only_space = true;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        if (line.empty()) {
            continue;
        }
        only_space = only_space && blank(line);
        const bool telling = matches.empty() && !timestamps;
        // Player lines, and the lines of the rest of the console that start with '#', are no
        // header and no count.
        if (line.front() == '#') {
            if (const auto m = match_player_line(line)) {
                matches.push_back(*m);
            } else if (telling && !other_game) {
                other_game = other_game_line(line);
            }
            continue;
        }
        if (may_be_header(line)) {
            read_header(line, listing.server);
            if (!listing.humans) {
                listing.humans = humans_on(line);
            }
        }
        if (telling) {
            timestamps = timestamped(line);
            other_game = other_game || other_game_line(line);
        }
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const PlayerLine& a, const PlayerLine& b) { return a.userid < b.userid; });
    listing.players.reserve(matches.size());
    for (const PlayerLine& m : matches) {
        listing.players.push_back(make_player(m));
    }
    if (listing.players.empty()) {
        listing.why_none = timestamps   ? NoPlayers::Timestamps
                           : other_game ? NoPlayers::OtherGame
                           : only_space ? NoPlayers::NoText
                                        : NoPlayers::Unknown;
    }
    return listing;
}

std::vector<Player> parse_status(std::string_view text) {
    return read_listing(text).players;
}
