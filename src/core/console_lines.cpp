#include "console_lines.h"

#include <algorithm>
#include <iterator>
#include <utility>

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

// Whether the line is the game's column line, word for word: "# userid name uniqueid
// connected ping loss state", and "adr" where the game adds it. Neither chat (its " : ") nor a
// name change (its words) can make one.
bool is_column_line(std::string_view line) {
    constexpr std::string_view WORDS[] = {"#",         "userid", "name", "uniqueid",
                                          "connected", "ping",   "loss", "state"};
    std::size_t word = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < line.size() && !is_blank(line[end])) {
            ++end;
        }
        if (end == at) {
            break;
        }
        const std::string_view w = line.substr(at, end - at);
        if (word < std::size(WORDS) ? w != WORDS[word] : (word > std::size(WORDS) || w != "adr")) {
            return false;
        }
        ++word;
        at = end;
    }
    return word == std::size(WORDS) || word == std::size(WORDS) + 1;
}

// The header key's bit, or 0 when the line is no header line.
unsigned header_bit(std::string_view line) {
    if (!line.empty() && line[0] == '#') {
        return is_column_line(line) ? COLUMNS : 0;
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

bool is_status_row(std::string_view line) {
    const auto m = match_player_line(line);
    if (!m || m->connected.empty()) {
        return false;
    }
    // The fields after the ID: connected, ping, loss, state, and perhaps the address.
    std::string_view rest =
        line.substr(static_cast<std::size_t>(m->connected.data() - line.data()));
    std::vector<std::string_view> fields;
    while (!rest.empty() && fields.size() < 6) {
        std::size_t at = 0;
        while (at < rest.size() && is_blank(rest[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < rest.size() && !is_blank(rest[end])) {
            ++end;
        }
        if (end > at) {
            fields.push_back(rest.substr(at, end - at));
        }
        rest.remove_prefix(end);
    }
    if (fields.size() < 4 || fields.size() > 5) {
        return false;
    }
    const auto all = [](std::string_view f, auto ok) {
        for (const char c : f) {
            if (!ok(c)) {
                return false;
            }
        }
        return !f.empty();
    };
    const auto digit = [](char c) { return is_digit(c); };
    const bool connected = all(fields[0], [](char c) { return is_digit(c) || c == ':'; }) &&
                           is_digit(fields[0].front()) && is_digit(fields[0].back());
    const bool state = all(fields[3], [](char c) { return c >= 'a' && c <= 'z'; });
    const bool address = fields.size() < 5 || all(fields[4], [](char c) {
                             return is_digit(c) || c == '.' || c == ':' || (c >= 'a' && c <= 'z');
                         });
    return connected && all(fields[1], digit) && all(fields[2], digit) && state && address;
}

void StatusBlocks::start() {
    text.clear();
    has_player = false;
    stray = 0;
    header_keys = 0;
    humans.reset();
    players = 0;
    names.clear();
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

bool StatusBlocks::reads_as_chat(std::string_view line, const IsName& listed) const {
    // Most languages' forms share one separator: each is looked for once.
    const std::string& common = forms->said.front().between;
    bool said = line.find(common) != std::string_view::npos;
    for (const ChatForms::Said& form : forms->said) {
        if (said) {
            break;
        }
        said = form.between != common && line.find(form.between) != std::string_view::npos;
    }
    const bool renamed = line.find(forms->renamed) != std::string_view::npos;
    if (!said && !renamed) {
        return false;
    }
    const auto known = [this, &listed](std::string_view name) {
        return (listed && listed(name)) ||
               std::find(names.begin(), names.end(), name) != names.end();
    };
    if (said) {
        if (const auto chat = read_chat(line, known, *forms);
            chat && (chat->known || chat->ambiguous)) {
            return true;
        }
    }
    // A name change the game printed is no listing's line either.
    const auto change = renamed ? read_name_change(line, known, *forms) : std::nullopt;
    return change && (change->known || change->ambiguous);
}

namespace {

// "players : 24 humans, 0 bots (32 max)": the humans.
std::optional<std::size_t> humans_of(std::string_view line) {
    std::size_t at = line.find(':');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    ++at;
    while (at < line.size() && is_blank(line[at])) {
        ++at;
    }
    std::size_t n = 0;
    const std::size_t digits = at;
    for (; at < line.size() && is_digit(line[at]) && at - digits < 6; ++at) {
        n = n * 10 + static_cast<std::size_t>(line[at] - '0');
    }
    if (at == digits || line.compare(at, 7, " humans") != 0) {
        return std::nullopt;
    }
    return n;
}

constexpr unsigned PLAYERS_KEY = 1u << 7;  // "players", in HEADER_KEYS

}  // namespace

std::optional<std::string> StatusBlocks::add(std::string_view raw, const IsName& listed) {
    const std::string_view line = plain(raw);
    std::optional<std::string> done;
    if (reads_as_chat(line, listed)) {
        // Chat is no part of a listing: it ends one, and what it says is no server line.
        if (state == State::Players) {
            return finish();
        }
        if (state == State::Server) {
            start();
            state = State::Idle;
        } else if (state == State::Columns && ++stray > MAX_STRAY) {
            start();
            state = State::Idle;
        }
        return std::nullopt;
    }
    if (const unsigned bit = header_bit(line)) {
        // A header line after player lines begins the next listing.
        if (state == State::Players) {
            done = finish();
        }
        if (bit == COLUMNS) {
            // The column line opens the block, after the server lines just before it.
            if (state != State::Server || text.size() + line.size() >= MAX_BLOCK) {
                start();
            }
            append(line);
            stray = 0;
            state = State::Columns;
            return done;
        }
        // "hostname", the first line of every listing, or a key the server lines have already,
        // begins the next one; so does a server line after the column line.
        if (state != State::Server || bit == HOSTNAME || (header_keys & bit) ||
            text.size() + line.size() >= MAX_BLOCK) {
            start();
        }
        append(line);
        header_keys |= bit;
        if (bit == PLAYERS_KEY) {
            humans = humans_of(line);
        }
        state = State::Server;
        return done;
    }
    const bool taken = state == State::Columns || state == State::Players;
    const bool player = taken && is_status_row(line);
    // A bot's line stands among the players; one that a listing's reading would take for a
    // player's is none of the game's.
    const bool bot = taken && !player && is_bot_line(line) && !parse_player(line);
    if (player || bot) {
        if (text.size() + line.size() >= MAX_BLOCK) {
            // A listing so large is no listing the game wrote; what came so far goes, and the
            // rest is taken as its own block.
            done = finish();
            state = State::Players;
        }
        append(line);
        if (player) {
            has_player = true;
            ++players;
            if (names.size() < 256) {
                if (const auto p = match_player_line(line)) {
                    names.emplace_back(p->name);
                }
            }
        }
        state = State::Players;
        return done;
    }
    if (state == State::Players) {
        return finish();
    }
    if (line.empty()) {
        return std::nullopt;  // the game's blank lines around a listing
    }
    if (state == State::Server || (state == State::Columns && ++stray > MAX_STRAY)) {
        // Server lines count only just before the column line.
        start();
        state = State::Idle;
    }
    return std::nullopt;
}

std::optional<std::string> StatusBlocks::quiet(std::chrono::milliseconds quiet_for) {
    // A header alone may still be followed by its players; a listing its server counts more
    // players for, by the rest of them, a while.
    if (state != State::Players) {
        return std::nullopt;
    }
    if (humans && players < *humans && quiet_for < SPLIT_WAIT) {
        return std::nullopt;
    }
    return finish();
}

const ChatForms& english_chat() {
    static const ChatForms forms{{{"", " :  ", false, false, false},
                                  {"*DEAD*(TEAM) ", " :  ", true, true, false},
                                  {"(Spectator) ", " :  ", false, true, true},
                                  {"*DEAD* ", " :  ", true, false, false},
                                  {"(TEAM) ", " :  ", false, true, false},
                                  {"*SPEC* ", " :  ", false, false, true}},
                                 "",
                                 " changed name to "};
    return forms;
}

namespace {

// "<before>%s1<between>%s2": what stands before the name and between it and the rest.
std::optional<std::pair<std::string, std::string>> split_form(const std::string& form) {
    const std::size_t name = form.find("%s1");
    const std::size_t rest = form.find("%s2");
    if (name == std::string::npos || rest == std::string::npos || rest <= name + 3 ||
        form.find("%s1", name + 1) != std::string::npos ||
        form.find("%s2", rest + 1) != std::string::npos || rest + 3 != form.size()) {
        return std::nullopt;
    }
    return std::make_pair(form.substr(0, name), form.substr(name + 3, rest - name - 3));
}

// Longest `before` first, so that "*DEAD*(TEAM) " is tried before "*DEAD* "; chat to all (none
// before) stays first.
void order_forms(std::vector<ChatForms::Said>& said) {
    std::stable_sort(said.begin() + 1, said.end(),
                     [](const ChatForms::Said& a, const ChatForms::Said& b) {
                         return a.before.size() > b.before.size();
                     });
}

}  // namespace

ChatForms chat_forms(const std::function<std::optional<std::string>(std::string_view)>& form) {
    // The kinds of chat, in the order of CHAT_FORM_KEYS: dead, team, spectator.
    constexpr bool KINDS[][3] = {{false, false, false}, {false, true, false}, {true, false, false},
                                 {true, true, false},   {false, false, true}, {false, true, true}};
    const ChatForms& english = english_chat();
    ChatForms forms;
    for (std::size_t i = 0; i < std::size(KINDS); ++i) {
        ChatForms::Said said;
        said.dead = KINDS[i][0];
        said.team = KINDS[i][1];
        said.spectator = KINDS[i][2];
        std::optional<std::pair<std::string, std::string>> parts;
        if (const std::optional<std::string> text = form(CHAT_FORM_KEYS[i])) {
            parts = split_form(*text);
        }
        // Chat to all has nothing before the name; every other kind has something.
        if (parts && (i == 0) != parts->first.empty()) {
            parts.reset();
        }
        if (!parts) {
            for (const ChatForms::Said& e : english.said) {
                if (e.dead == said.dead && e.team == said.team && e.spectator == said.spectator) {
                    parts = std::make_pair(e.before, e.between);
                }
            }
        }
        said.before = parts->first;
        said.between = parts->second;
        forms.said.push_back(std::move(said));
    }
    order_forms(forms.said);
    std::optional<std::pair<std::string, std::string>> renamed;
    if (const std::optional<std::string> text = form(CHAT_FORM_KEYS[std::size(KINDS)])) {
        renamed = split_form(*text);
    }
    forms.renamed_before = renamed ? renamed->first : english.renamed_before;
    forms.renamed = renamed ? renamed->second : english.renamed;
    return forms;
}

std::optional<ChatLine> read_chat(std::string_view raw, const IsName& is_name,
                                  const ChatForms& forms) {
    const std::string_view line = plain(raw);
    const ChatForms::Said& all = forms.said.front();
    const ChatForms::Said* prefix = nullptr;
    for (std::size_t i = 1; i < forms.said.size(); ++i) {
        const std::string& before = forms.said[i].before;
        if (line.compare(0, before.size(), before) == 0) {
            prefix = &forms.said[i];
            break;
        }
    }
    const std::size_t skip = prefix ? prefix->before.size() : 0;
    const auto make = [&](std::size_t name_begin, std::size_t sep, std::size_t sep_size,
                          bool known) {
        ChatLine chat;
        chat.name = line.substr(name_begin, sep - name_begin);
        chat.message = line.substr(sep + sep_size);
        if (name_begin > 0) {
            chat.dead = prefix->dead;
            chat.team = prefix->team;
            chat.spectator = prefix->spectator;
        }
        chat.known = known;
        return chat;
    };
    std::optional<ChatLine> first;
    std::optional<ChatLine> found;
    // The name ends at one of the separators; the game's names are short, so only those near
    // the start are tried, with the prefix taken off and as part of the name (chat to all).
    // Where two ways to split the line give known names, one player may be speaking as the
    // other: the line is credited to nobody. Both ways share one pass when their separators do.
    struct Way {
        std::size_t begin;
        std::string_view separator;
    };
    const Way ways[] = {{skip, prefix ? prefix->between : all.between}, {0, all.between}};
    const std::size_t count = skip > 0 ? 2 : 1;
    const bool one_pass = count == 1 || ways[0].separator == ways[1].separator;
    for (std::size_t pass = 0; pass < (one_pass ? 1u : count); ++pass) {
        const std::string_view separator = ways[pass].separator;
        for (std::size_t sep = line.find(separator); sep != std::string_view::npos;
             sep = line.find(separator, sep + 1)) {
            if (sep > skip + MAX_NAME_TRIED) {
                break;
            }
            if (sep <= skip) {
                continue;
            }
            for (std::size_t way = one_pass ? 0 : pass; way < (one_pass ? count : pass + 1);
                 ++way) {
                const std::size_t begin = ways[way].begin;
                if (!is_name(line.substr(begin, sep - begin))) {
                    continue;
                }
                if (found) {
                    found->known = false;
                    found->ambiguous = true;
                    return found;
                }
                found = make(begin, sep, separator.size(), true);
            }
            if (!first && pass == 0) {
                first = make(skip, sep, separator.size(), false);
            }
        }
    }
    return found ? found : first;
}

std::optional<NameChange> read_name_change(std::string_view raw, const IsName& is_name,
                                           const ChatForms& forms) {
    const std::string_view changed = forms.renamed;
    std::string_view line = plain(raw);
    if (line.compare(0, forms.renamed_before.size(), forms.renamed_before) != 0) {
        return std::nullopt;
    }
    line.remove_prefix(forms.renamed_before.size());
    std::optional<NameChange> first;
    std::optional<NameChange> found;
    for (std::size_t at = line.find(changed); at != std::string_view::npos;
         at = line.find(changed, at + 1)) {
        if (at > MAX_NAME_TRIED) {
            break;
        }
        if (at == 0 || at + changed.size() == line.size()) {
            continue;
        }
        NameChange change{line.substr(0, at), line.substr(at + changed.size()), false};
        if (is_name(change.old_name)) {
            if (found) {
                // Two players' names split it: which of them changed is not told.
                found->known = false;
                found->ambiguous = true;
                return found;
            }
            change.known = true;
            found = change;
        }
        if (!first) {
            first = change;
        }
    }
    return found ? found : first;
}
