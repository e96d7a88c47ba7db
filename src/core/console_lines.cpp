#include "console_lines.h"

#include "player.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The line as its kind is told: without a CR left of its line end, nor the game's time.
std::string_view plain(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return without_timestamp(line);
}

// The header lines of a listing, by key: "hostname: ...", "udp/ip  : ...". The column line
// ("# userid name ...") has a bit of its own.
constexpr std::string_view HEADER_KEYS[] = {"hostname", "version",  "udp/ip",    "steamid",
                                            "account",  "map",      "tags",      "players",
                                            "edicts",   "sourcetv", "spectators"};
constexpr unsigned HOSTNAME = 1u;
constexpr unsigned COLUMNS = 1u << std::size(HEADER_KEYS);

// The header key's bit, or 0 when the line is no header line.
unsigned header_bit(std::string_view line) {
    if (!line.empty() && line[0] == '#') {
        std::size_t at = 1;
        while (at < line.size() && is_blank(line[at])) {
            ++at;
        }
        return line.compare(at, 6, "userid") == 0 ? COLUMNS : 0;
    }
    for (std::size_t k = 0; k < std::size(HEADER_KEYS); ++k) {
        const std::string_view key = HEADER_KEYS[k];
        if (line.compare(0, key.size(), key) != 0) {
            continue;
        }
        std::size_t at = key.size();
        while (at < line.size() && is_blank(line[at])) {
            ++at;
        }
        return at < line.size() && line[at] == ':' ? 1u << k : 0;
    }
    return 0;
}

// A bot's line of the listing: "#      3 \"Heavy\"   BOT   active". It is no player line, but
// it stands among them.
bool is_bot_line(std::string_view line) {
    if (line.size() < 2 || line[0] != '#' || !is_blank(line[1])) {
        return false;
    }
    std::size_t at = 1;
    while (at < line.size() && is_blank(line[at])) {
        ++at;
    }
    const std::size_t digits = at;
    while (at < line.size() && is_digit(line[at])) {
        ++at;
    }
    if (at == digits || at == line.size() || !is_blank(line[at])) {
        return false;
    }
    while (at < line.size() && is_blank(line[at])) {
        ++at;
    }
    const std::size_t quote = line.rfind('"');
    if (at == line.size() || line[at] != '"' || quote == at) {
        return false;
    }
    at = quote + 1;
    const std::size_t word = at;
    while (at < line.size() && is_blank(line[at])) {
        ++at;
    }
    return at > word && line.compare(at, 3, "BOT") == 0 &&
           (at + 3 == line.size() || is_blank(line[at + 3]));
}

}  // namespace

std::string_view without_timestamp(std::string_view line) {
    // "12/14/2026 - 20:13:45: ": 'd' stands for a digit.
    constexpr std::string_view FORM = "dd/dd/dddd - dd:dd:dd: ";
    if (line.size() < FORM.size()) {
        return line;
    }
    for (std::size_t i = 0; i < FORM.size(); ++i) {
        if (FORM[i] == 'd' ? !is_digit(line[i]) : line[i] != FORM[i]) {
            return line;
        }
    }
    return line.substr(FORM.size());
}

void StatusBlocks::start() {
    text.clear();
    has_player = false;
    stray = 0;
    header_keys = 0;
}

void StatusBlocks::append(std::string_view line) {
    if (!text.empty()) {
        text += '\n';
    }
    text += line;
}

std::optional<std::string> StatusBlocks::finish() {
    std::optional<std::string> block;
    if (has_player) {
        block = std::move(text);
    }
    start();
    state = State::Idle;
    return block;
}

std::optional<std::string> StatusBlocks::add(std::string_view raw) {
    const std::string_view line = plain(raw);
    std::optional<std::string> done;
    if (const unsigned bit = header_bit(line)) {
        // A header line after player lines begins the next listing; so does "hostname", the
        // first line of every listing, or a key the header has already.
        if (state == State::Players) {
            done = finish();
        } else if (state == State::Idle || bit == HOSTNAME || (header_keys & bit) ||
                   text.size() + line.size() >= MAX_BLOCK) {
            start();
        }
        append(line);
        header_keys |= bit;
        stray = 0;
        state = State::Header;
        return done;
    }
    const bool player = parse_player(line).has_value();
    if (player || is_bot_line(line)) {
        if (state == State::Idle) {
            start();
        } else if (text.size() + line.size() >= MAX_BLOCK) {
            // A listing so large is no listing the game wrote; what came so far goes.
            done = finish();
        }
        append(line);
        has_player = has_player || player;
        state = State::Players;
        return done;
    }
    if (state == State::Players) {
        return finish();
    }
    if (state == State::Header && ++stray > MAX_STRAY) {
        start();
        state = State::Idle;
    }
    return std::nullopt;
}

std::optional<std::string> StatusBlocks::quiet() {
    // A header alone may still be followed by its players.
    if (state == State::Players) {
        return finish();
    }
    return std::nullopt;
}

namespace {

struct Prefix {
    std::string_view text;
    bool dead;
    bool team;
    bool spectator;
};

constexpr Prefix CHAT_PREFIXES[] = {
    {"*DEAD*(TEAM) ", true, true, false}, {"*DEAD* ", true, false, false},
    {"(TEAM) ", false, true, false},      {"*SPEC* ", false, false, true},
    {"(Spectator) ", false, true, true},
};

}  // namespace

std::optional<ChatLine> read_chat(std::string_view raw, const IsName& is_name) {
    constexpr std::string_view SEPARATOR = " :  ";
    const std::string_view line = plain(raw);
    const Prefix* prefix = nullptr;
    for (const Prefix& p : CHAT_PREFIXES) {
        if (line.compare(0, p.text.size(), p.text) == 0) {
            prefix = &p;
            break;
        }
    }
    const std::size_t skip = prefix ? prefix->text.size() : 0;
    const auto make = [&](std::size_t name_begin, std::size_t sep, bool known) {
        ChatLine chat;
        chat.name = line.substr(name_begin, sep - name_begin);
        chat.message = line.substr(sep + SEPARATOR.size());
        if (name_begin > 0) {
            chat.dead = prefix->dead;
            chat.team = prefix->team;
            chat.spectator = prefix->spectator;
        }
        chat.known = known;
        return chat;
    };
    std::optional<ChatLine> first;
    // The name ends at one of the separators; the game's names are short, so only those near
    // the start are tried. A known name with the prefix taken off goes first, then one that
    // starts like a prefix itself.
    for (std::size_t sep = line.find(SEPARATOR); sep != std::string_view::npos;
         sep = line.find(SEPARATOR, sep + 1)) {
        if (sep > skip + MAX_NAME_TRIED) {
            break;
        }
        if (sep <= skip) {
            continue;
        }
        if (is_name(line.substr(skip, sep - skip))) {
            return make(skip, sep, true);
        }
        if (skip > 0 && is_name(line.substr(0, sep))) {
            return make(0, sep, true);
        }
        if (!first) {
            first = make(skip, sep, false);
        }
    }
    return first;
}

std::optional<NameChange> read_name_change(std::string_view raw, const IsName& is_name) {
    constexpr std::string_view CHANGED = " changed name to ";
    const std::string_view line = plain(raw);
    std::optional<NameChange> first;
    for (std::size_t at = line.find(CHANGED); at != std::string_view::npos;
         at = line.find(CHANGED, at + 1)) {
        if (at > MAX_NAME_TRIED) {
            break;
        }
        if (at == 0 || at + CHANGED.size() == line.size()) {
            continue;
        }
        NameChange change{line.substr(0, at), line.substr(at + CHANGED.size()), false};
        if (is_name(change.old_name)) {
            change.known = true;
            return change;
        }
        if (!first) {
            first = change;
        }
    }
    return first;
}
