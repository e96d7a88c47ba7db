#include "players_model.h"

#include <algorithm>
#include <numeric>

#include "account_age.h"
#include "icu.h"
#include "legible.h"
#include "name_marks.h"
#include "row_text.h"
#include "seeded_hash.h"
#include "steamid.h"
#include "tr.h"
#include "utf8.h"
#include "words.h"

namespace {

// The marks' and the lists' words on an account: "cheater, your marks; bot, Bots.JSON".
std::string said_of(std::uint64_t account, const PlayersSources& sources) {
    std::string said;
    const auto add = [&said](const std::string& part) {
        said = said.empty() ? part : semicolon_list(said, part);
    };
    if (sources.trusted.trusts(account)) {
        // TRANSLATORS: A cell of the Players window: the user trusts the player.
        said = _("trusted");
    }
    if (const auto mine = sources.marks.listed(account)) {
        add(listed_text(*mine));
    }
    if (const ListEntry* kept = sources.rule_marks.find(account)) {
        add(rule_mark_text(*kept));
    }
    for (const Listed* l : sources.lists.find(account)) {
        if (said.size() > legible::LINE) {
            break;
        }
        add(listed_text(*l));
    }
    return legible::cut(said, legible::LINE);
}

// What Steam said of the row's account: its Steam name, picture and bans.
void steam_of(PlayersRow& row, const PlayersSources& sources) {
    row.steam_name.clear();
    row.avatar_hash.clear();
    row.bans.clear();
    row.banned = false;
    const SteamFacts* said = sources.steam ? sources.steam(row.account) : nullptr;
    if (!said) {
        return;
    }
    if (const auto& p = said->profile) {
        row.steam_name = p->name;
        row.avatar_hash = p->avatar_hash;
    }
    if (const auto& b = said->bans) {
        row.bans = bans_cell(*b);
        row.banned = !row.bans.empty();
    }
}

// The descriptions of the rules that kept a mark on the account, as a search compares them.
std::string rules_of(std::uint64_t account, const PlayersSources& sources) {
    const ListEntry* kept = sources.rule_marks.find(account);
    return kept ? search_form(MarksFile::note_of(*kept)) : std::string();
}

// Every account the marks, the rules' marks or the trust name, in that order, each once.
std::vector<std::uint64_t> named_accounts(const PlayersSources& sources) {
    // An account that is both marked and trusted comes more than once in this list; renew makes a
    // row for the first and passes over the others.
    std::vector<std::uint64_t> all = sources.marks.marked();
    const std::vector<std::uint64_t> kept = sources.rule_marks.marked();
    all.insert(all.end(), kept.begin(), kept.end());
    all.insert(all.end(), sources.trusted.accounts().begin(), sources.trusted.accounts().end());
    return all;
}

// A column of a text the row holds, shown as it is and sorted by it.
PlayersColumn text_column(std::string header, int width, std::string PlayersRow::*text) {
    return {std::move(header), width, false, [text](const PlayersRow& r) { return r.*text; },
            [text](const PlayersRow& x, const PlayersRow& y) { return x.*text < y.*text; }};
}

// A date of meeting: none for an account not met.
std::string met_date(const PlayersRow& r, std::int64_t when) {
    return r.times == 0 ? std::string() : words::date(when);
}

// The columns every window has, each in its place. Their headers are the user's words in the
// window and in the CSV written out, which no part of the program reads back.
std::vector<PlayersColumn> built_in_columns() {
    using Row = const PlayersRow&;
    std::vector<PlayersColumn> t(PlayersColumn::BUILT_IN);
    // Sorted as the search compares names, whatever their case: the name last seen first.
    // TRANSLATORS: A column of the Players window: the player's name in the game.
    t[PlayersColumn::Name] = {_("Name"), 210, false, [](Row r) { return r.name; },
                              [](Row x, Row y) { return x.search < y.search; }};
    // TRANSLATORS: A column of the Players window: the account's ID, as [U:1:…].
    t[PlayersColumn::Steam3] = {_("Steam3"), 150, false,
                                [](Row r) { return SteamID::of(r.account).as_steam3(); },
                                [](Row x, Row y) { return x.account < y.account; }};
    // TRANSLATORS: A column of the Players window: the name the Steam profile shows.
    t[PlayersColumn::SteamName] = text_column(_("Steam name"), 150, &PlayersRow::steam_name);
    // TRANSLATORS: A column of the Players window: what the user's marks and lists say.
    t[PlayersColumn::Said] = text_column(_("Marks and lists"), 200, &PlayersRow::said);
    // TRANSLATORS: A column of the Players window: Steam's bans of the account.
    t[PlayersColumn::Bans] = text_column(_("Bans"), 150, &PlayersRow::bans);
    t[PlayersColumn::TimesMet] = {
        // TRANSLATORS: A column of the Players window: how many times the history met the
        // player.
        _("Times met"), 80, true,
        [](Row r) {
            // TRANSLATORS: In the Players window's "Times met": an account asked for by its ID
            // that the history never met.
            return r.times == 0 ? _("not met") : std::to_string(r.times);
        },
        [](Row x, Row y) { return x.times < y.times; }};
    // TRANSLATORS: A column of the Players window: the day the history first met the player.
    t[PlayersColumn::FirstMet] = {_("First met"), 95, false,
                                  [](Row r) { return met_date(r, r.first); },
                                  [](Row x, Row y) { return x.first < y.first; }};
    // TRANSLATORS: A column of the Players window: the day the history last met the player.
    t[PlayersColumn::LastMet] = {_("Last met"), 95, false,
                                 [](Row r) { return met_date(r, r.last); },
                                 [](Row x, Row y) { return x.last < y.last; }};
    // The account number grows with the time an account was made.
    t[PlayersColumn::Made] = {
        // TRANSLATORS: A column of the Players window: when the Steam account was made, about.
        _("Account made"), 110, false, [](Row r) { return r.made; },
        [](Row x, Row y) { return (x.account & 0xFFFFFFFFu) < (y.account & 0xFFFFFFFFu); }};
    return t;
}

// A letter in lower case: ASCII and the Latin, Greek and Cyrillic letters, for where ICU cannot
// be had.
char32_t lower(char32_t c) {
    // In these ranges the small letter lies 32 after the capital. 0xD7 is the multiplication sign
    // and 0x3A2 is unassigned, so both stay as they are.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 32;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 80;  // Cyrillic Ѐ–Џ
    }
    // The four values left out have no small letter right after them in this block, so the pairing
    // below would turn them into a different letter.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178) {
        // Latin Extended-A pairs its letters, upper first, but for a run in the middle.
        const bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // A capital moves up by one and a small letter stays. 0x100 is even and outside the odd
        // runs, so it becomes 0x101; 0x141 is odd and inside one, so it becomes 0x142, while 0x142
        // stays.
        return (c % 2 == (odd_upper ? 1 : 0)) ? c + 1 : c;
    }
    return c;
}

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';';
}

// The pieces point into the text given, so that text must outlive them unchanged. Runs of
// separators count as one, and a text of nothing but separators gives no pieces.
std::vector<std::string_view> tokens_of(std::string_view query) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < query.size()) {
        while (at < query.size() && is_separator(query[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < query.size() && !is_separator(query[end])) {
            ++end;
        }
        if (end > at) {
            tokens.push_back(query.substr(at, end - at));
        }
        at = end;
    }
    return tokens;
}

// A field that a spreadsheet would run as a formula (player names, list titles and attributes
// come from strangers) gets a ' before the formula and is quoted, as OWASP advises against CSV
// injection: it reads back as the same text but for that mark. A spreadsheet that splits cells at
// ';' (its separator in many languages) starts a cell after each ';' too: so does the mark.
std::string csv_field(const std::string& text) {
    constexpr std::string_view FORMULA = "=+-@\t\r";
    std::string out;
    bool quote = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Traced for =1;+2: the = at the start and the + after the semicolon each get a mark,
        // giving '=1;'+2, and the whole is quoted. A negative number such as -5 is marked too.
        if ((i == 0 || text[i - 1] == ';') && FORMULA.find(c) != std::string_view::npos) {
            out += '\'';
            quote = true;
        }
        quote = quote || c == ',' || c == ';' || c == '"' || c == '\r' || c == '\n';
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quote ? "\"" + out + "\"" : out;
}

}  // namespace

std::optional<std::uint64_t> read_account(std::string_view text) {
    // A community profile's address: what follows "/profiles/".
    constexpr std::string_view PROFILES = "/profiles/";
    if (const std::size_t at = text.find(PROFILES); at != std::string_view::npos) {
        text = text.substr(at + PROFILES.size());
        // When none of these characters follows, find_first_of gives npos and the whole rest is
        // taken.
        text = text.substr(0, text.find_first_of("/?#"));
    }
    const std::uint64_t account = make_steam64(text);
    // An account's value has more than its 32-bit number in it.
    if (account >> 32 == 0) {
        return std::nullopt;
    }
    return account;
}

std::string search_form(std::string_view name) {
    std::string visible = without_hidden(name);
    // Most names are ASCII, which folds to its lower case: no call to ICU.
    if (std::all_of(visible.begin(), visible.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (char& c : visible) {
            c = static_cast<char>(lower(static_cast<unsigned char>(c)));
        }
        return visible;
    }
    if (std::optional<std::string> folded = icu_fold_case(visible)) {
        return std::move(*folded);
    }
    // Without ICU the search still finds the common letters in either case.
    std::string out;
    out.reserve(visible.size());
    for (std::size_t pos = 0; pos < visible.size();) {
        const utf8::Char c = utf8::decode(visible, pos);
        utf8::append(out, lower(c.cp));
        pos += c.len;
    }
    return out;
}

std::vector<PlayersRow> met_rows(std::vector<HistoryAccount> met) {
    std::vector<PlayersRow> rows;
    rows.reserve(met.size());
    for (HistoryAccount& a : met) {
        PlayersRow row;
        row.account = a.account;
        row.times = a.times;
        row.first = a.first;
        row.last = a.last;
        row.made = words::said(made_of(a.account));
        for (const std::string& n : a.names) {
            row.search += search_form(n);
            row.search += '\n';
        }
        row.name = std::move(a.name);
        row.names = std::move(a.names);
        row.hostname = std::move(a.hostname);
        rows.push_back(std::move(row));
    }
    return rows;
}

PlayersModel::PlayersModel() : table(built_in_columns()) {}

void PlayersModel::add_column(PlayersColumn column) {
    // A column without its cell shows nothing, and one without its order sorts by its cells.
    if (!column.cell) {
        column.cell = [](const PlayersRow&) { return std::string(); };
    }
    if (!column.before) {
        column.before = [cell = column.cell](const PlayersRow& x, const PlayersRow& y) {
            return cell(x) < cell(y);
        };
    }
    table.push_back(std::move(column));
}

void PlayersModel::fill(std::vector<PlayersRow> met, const PlayersSources& sources) {
    rows = std::move(met);
    index_met(sources);
}

void PlayersModel::meet(std::vector<PlayersRow> newer, const PlayersSources& sources) {
    // Only the rows met anew get their words: those of the rest stand until the marks or lists
    // change (renew). The rows marked and not met follow, but those met now.
    SeededSet<std::uint64_t> changed;
    for (PlayersRow& r : newer) {
        // Remembered so that the older row of the same account is left out below, whether it was a
        // met row or one that was merely marked.
        changed.insert(r.account);
        r.said = said_of(r.account, sources);
        r.rules = rules_of(r.account, sources);
        steam_of(r, sources);
    }
    const std::size_t met_now = newer.size();
    newer.reserve(rows.size() + met_now);
    std::size_t kept_met = 0;
    // Stops at filled, so rows made for searched IDs are dropped; the search at the end makes
    // those still wanted again.
    for (std::size_t i = 0; i < filled; ++i) {
        if (changed.count(rows[i].account) == 0) {
            kept_met += i < met_count ? 1 : 0;
            newer.push_back(std::move(rows[i]));
        }
    }
    rows = std::move(newer);
    // With 3 rows met and 2 more marked, let one of each come anew: 2 new rows and 2 older met
    // ones make met_count 4, and the one marked row left makes filled 5.
    met_count = met_now + kept_met;
    filled = rows.size();
    at.clear();
    at.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        at.emplace(rows[i].account, i);
    }
    // `shown` still holds indexes into the old order until this runs.
    search(std::string(query));
}

void PlayersModel::index_met(const PlayersSources& sources) {
    at.clear();
    at.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        at.emplace(rows[i].account, i);
    }
    // `at` and met_count must be set before renew: it cuts the rows down to met_count and relies
    // on `at` to pass over accounts that were met.
    met_count = rows.size();
    renew(sources);
}

void PlayersModel::renew(const PlayersSources& sources) {
    for (std::size_t i = met_count; i < rows.size(); ++i) {
        at.erase(rows[i].account);
    }
    rows.resize(met_count);
    for (PlayersRow& row : rows) {
        row.said = said_of(row.account, sources);
        row.rules = rules_of(row.account, sources);
        steam_of(row, sources);
    }
    for (const std::uint64_t account : named_accounts(sources)) {
        if (!at.emplace(account, rows.size()).second) {
            continue;
        }
        PlayersRow row;
        row.account = account;
        const ListEntry* mark = sources.marks.find(account);
        if (!mark) {
            mark = sources.rule_marks.find(account);
        }
        if (mark && mark->seen_name) {
            row.name = *mark->seen_name;
            row.search = search_form(row.name);
        }
        row.said = said_of(account, sources);
        row.rules = rules_of(account, sources);
        row.made = words::said(made_of(account));
        steam_of(row, sources);
        rows.push_back(std::move(row));
    }
    filled = rows.size();
    search(std::string(query));
}

void PlayersModel::search(std::string_view text) {
    query = std::string(text);
    // Rows made for IDs no one has met belong to the search that asked for them.
    for (std::size_t i = filled; i < rows.size(); ++i) {
        at.erase(rows[i].account);
    }
    rows.resize(filled);
    matching.clear();
    wanted_friends.reset();
    // "rule:" and a part of a rule's description: those it marked.
    constexpr std::string_view RULE = "rule:";
    const std::string trimmed = utf8::trim(query);
    if (search_form(trimmed) == "banned") {
        for (std::size_t i = 0; i < filled; ++i) {
            if (rows[i].banned) {
                matching.push_back(i);
            }
        }
        order();
        return;
    }
    // "friend:" and a name or ID: the friends of the player it names, once their list is known.
    constexpr std::string_view FRIEND = "friend:";
    if (trimmed.size() >= FRIEND.size() &&
        search_form(trimmed.substr(0, FRIEND.size())) == FRIEND) {
        const std::string who = utf8::trim(trimmed.substr(FRIEND.size()));
        std::optional<std::uint64_t> account = read_account(who);
        if (!account && !who.empty()) {
            // The player of the name: the one met last of those who had it.
            const std::string wanted = search_form(who);
            for (std::size_t i = 0; i < filled && !account; ++i) {
                if (rows[i].search.find(wanted) != std::string::npos) {
                    account = rows[i].account;
                }
            }
        }
        if (account) {
            const auto list = friend_lists.find(*account);
            if (list == friend_lists.end()) {
                wanted_friends = account;
            } else {
                for (const std::uint64_t f : list->second) {
                    if (const auto row = at.find(f); row != at.end() && row->second < filled) {
                        matching.push_back(row->second);
                    }
                }
                std::sort(matching.begin(), matching.end());
            }
        }
        order();
        return;
    }
    if (trimmed.size() >= RULE.size() && search_form(trimmed.substr(0, RULE.size())) == RULE) {
        const std::string wanted = search_form(utf8::trim(trimmed.substr(RULE.size())));
        for (std::size_t i = 0; i < filled; ++i) {
            if (!rows[i].rules.empty() && rows[i].rules.find(wanted) != std::string::npos) {
                matching.push_back(i);
            }
        }
        order();
        return;
    }
    const std::vector<std::string_view> tokens = tokens_of(query);
    std::vector<std::uint64_t> accounts;
    for (const std::string_view t : tokens) {
        if (const auto account = read_account(t)) {
            accounts.push_back(*account);
        }
    }
    if (!tokens.empty() && accounts.size() == tokens.size()) {
        for (const std::uint64_t account : accounts) {
            const auto [it, added] = at.emplace(account, rows.size());
            if (added) {
                PlayersRow row;
                row.account = account;
                row.made = words::said(made_of(account));
                rows.push_back(std::move(row));
            }
            matching.push_back(it->second);
        }
        // In the order given, each once.
        std::vector<bool> seen(rows.size());
        const auto seen_before = [&seen](std::size_t i) {
            const bool before = seen[i];
            seen[i] = true;
            return before;
        };
        matching.erase(std::remove_if(matching.begin(), matching.end(), seen_before),
                       matching.end());
        if (tokens.size() > 1) {
            order();
            return;
        }
    }
    // A name, in part, among any the players had; after the row of an ID it reads as.
    const std::string wanted = search_form(utf8::trim(query));
    const std::size_t by_id = matching.size();
    for (std::size_t i = 0; i < filled; ++i) {
        if ((wanted.empty() || rows[i].search.find(wanted) != std::string::npos) &&
            (by_id == 0 || i != matching.front())) {
            matching.push_back(i);
        }
    }
    order();
}

void PlayersModel::set_friends(std::uint64_t account, std::vector<std::uint64_t> friends) {
    friend_lists[account] = std::move(friends);
    search(std::string(query));
}

void PlayersModel::sort_by(std::size_t column) {
    descending = sorted == column ? !descending : false;
    sorted = column;
    order();
}

void PlayersModel::order() {
    if (!sorted || *sorted >= table.size()) {
        return;
    }
    const auto& before = table[*sorted].before;
    const auto less = [&](std::size_t a, std::size_t b) { return before(rows[a], rows[b]); };
    if (descending) {
        std::stable_sort(matching.begin(), matching.end(),
                         [&](std::size_t a, std::size_t b) { return less(b, a); });
    } else {
        std::stable_sort(matching.begin(), matching.end(), less);
    }
}

std::string PlayersModel::cell(std::size_t i, std::size_t column) const {
    return column < table.size() ? table[column].cell(row(i)) : std::string();
}

std::optional<std::size_t> PlayersModel::find(std::uint64_t account) const {
    for (std::size_t i = 0; i < matching.size(); ++i) {
        if (rows[matching[i]].account == account) {
            return i;
        }
    }
    return std::nullopt;
}

// The pointer leads into `rows`, which a search, a renewal or newly met players may move, so it is
// for use at once.
const PlayersRow* PlayersModel::row_of(std::uint64_t account) const {
    const auto it = at.find(account);
    return it == at.end() ? nullptr : &rows[it->second];
}

std::string PlayersModel::csv() const {
    std::string out;
    for (std::size_t c = 0; c < table.size(); ++c) {
        out += (c ? "," : "") + csv_field(table[c].header);
    }
    out += "\r\n";
    for (std::size_t i = 0; i < matching.size(); ++i) {
        const PlayersRow& r = row(i);
        for (std::size_t c = 0; c < table.size(); ++c) {
            out += (c ? "," : "") + csv_field(table[c].cell(r));
        }
        out += "\r\n";
    }
    return out;
}
