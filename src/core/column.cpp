/*
 * Builds a table row by asking each registered column for the player's text, and prepares link
 * texts for launching. The manager keeps two vectors in step by index: the columns, and whether
 * each is a link. A row therefore fits only the set of columns that made it. It holds the full
 * texts; links are hidden behind a label only in the copy made for display.
 */
#include "column.h"

namespace {

// Works in one pass from left to right: inserted text is not searched again, so a value holding
// its own placeholder cannot loop. `from` must not be empty, or the search would never advance.
void replace_all(std::string& s, std::string_view from, const std::string& to) {
    std::string out;
    std::size_t last = 0;
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, last)) {
        out.append(s, last, at - last);
        out += to;
        last = at + from.size();
    }
    if (last == 0) {
        return;
    }
    out.append(s, last, std::string::npos);
    s = std::move(out);
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A '%' passes here; launchable_url judges it by the two characters after it.
bool may_stand_in_url(unsigned char b) {
    if (b <= 0x20 || b >= 0x7F) {
        return false;
    }
    switch (b) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return false;
        default:
            return true;
    }
}

}  // namespace

bool is_link_text(const std::string& text) {
    return text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
}

std::string launchable_url(std::string_view url) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        // Unsigned, since a negative char would index outside HEX below.
        const auto b = static_cast<unsigned char>(url[i]);
        // "%20" stays as it is, while "100%" becomes "100%25" and "%zz" becomes "%25zz".
        const bool escape =
            b == '%' && i + 2 < url.size() && is_hex(url[i + 1]) && is_hex(url[i + 2]);
        if (escape || (b != '%' && may_stand_in_url(b))) {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += HEX[b >> 4];
            out += HEX[b & 0xF];
        }
    }
    return out;
}

std::optional<std::string> ColumnUserID::content(const Player& p) const {
    return std::to_string(p.userid);
}

std::optional<std::string> ColumnName::content(const Player& p) const {
    return p.name;
}

std::optional<std::string> ColumnSteam64::content(const Player& p) const {
    return std::to_string(p.steamid.as_64());
}

std::optional<std::string> ColumnSteam2::content(const Player& p) const {
    return p.steamid.as_steam2();
}

std::optional<std::string> ColumnSteam3::content(const Player& p) const {
    return p.steamid.as_steam3();
}

std::optional<std::string> ColumnConnected::content(const Player& p) const {
    return p.connected_str;
}

std::optional<std::string> ColumnProfile::content(const Player& p) const {
    return p.steamid.community_url();
}

// Each step replaces in the result of the one before, so a placeholder brought in by an earlier
// value is filled by a later step. Nothing is escaped or URL-encoded.
std::optional<std::string> CustomColumn::content(const Player& p) const {
    std::string s = fmt;
    // The order shows in odd names: a player named "${steam2}" gets the Steam2 text filled in, but
    // one named "${userid}" keeps that text, as its step has already run.
    replace_all(s, "${userid}", std::to_string(p.userid));
    replace_all(s, "${name}", p.name);
    replace_all(s, "${steam64}", std::to_string(p.steamid.as_64()));
    replace_all(s, "${steam2}", p.steamid.as_steam2());
    replace_all(s, "${steam3}", p.steamid.as_steam3());
    return s;
}

void ColumnManager::clear() {
    columns.clear();
    link.clear();
}

void ColumnManager::register_columns(std::vector<std::unique_ptr<Column>> add) {
    const Player sample(1, "player", "[U:1:111111111]", "11:11");
    for (auto& c : add) {
        const auto text = c->content(sample);
        link.push_back(text && is_link_text(*text));
        columns.push_back(std::move(c));
    }
}

Row ColumnManager::get_item(const Player& player) const {
    Row row;
    row.reserve(columns.size());
    for (const auto& c : columns) {
        row.push_back(c->content(player));
    }
    return row;
}

std::vector<std::string> ColumnManager::filter_link_items(const Row& items) const {
    std::vector<std::string> shown;
    shown.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        shown.push_back(shown_item(items, i));
    }
    return shown;
}

int ColumnManager::custom_idx(std::size_t index) const {
    // The cast gives null for a built-in column. The index is not checked, so it must be below
    // count().
    const auto* custom = dynamic_cast<const CustomColumn*>(columns[index].get());
    return custom ? custom->idx : -1;
}
