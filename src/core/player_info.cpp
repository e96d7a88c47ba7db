/*
 * Turns a player into text for use elsewhere: a vote command, a list of labelled values and a
 * one-line report whose fields tab_line joins and keeps apart.
 */
#include "player_info.h"

std::string kick_cmd(const Player& player, std::string_view reason) {
    return "callvote kick \"" + std::to_string(player.userid) + " " + std::string(reason) + "\"";
}

std::string report_line(const Player& player) {
    const SteamID& id = player.steamid;
    // Without a profile URL the last field is empty but its tab remains, so the line still has
    // five fields.
    return tab_line({player.name, id.as_steam3(), id.as_steam2(), std::to_string(id.as_64()),
                     id.community_url().value_or("")});
}

std::vector<PlayerField> player_fields(const Player& player) {
    const SteamID& id = player.steamid;
    std::vector<PlayerField> fields{
        {"&Name", player.name},
        {"Steam&64", std::to_string(id.as_64())},
        {"Steam&2", id.as_steam2()},
        {"Steam&3", id.as_steam3()},
        {"&Friend code", std::to_string(id.id())},
    };
    if (const auto url = id.community_url()) {
        fields.push_back({"Profile &URL", *url});
    }
    fields.push_back({"&Report line", report_line(player)});
    return fields;
}

std::string tab_line(const std::vector<std::string>& texts) {
    std::string line;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
        // A tab or line break inside a text becomes a space, so the only tabs left are separators.
        for (const char c : texts[i]) {
            line += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
        }
    }
    return line;
}
