/*
 * Builds the texts for one player from its user id, name and SteamID; the labelled values end with
 * the report line, which goes through the same tab joining as other lines.
 */
#include "player_info.h"

std::string kick_cmd(const Player& player, std::string_view reason) {
    // The reason goes in unescaped, so it must hold no double quote.
    return "callvote kick \"" + std::to_string(player.userid) + " " + std::string(reason) + "\"";
}

std::string report_line(const Player& player) {
    const SteamID& id = player.steamid;
    // Without a profile the last field stays empty, so the line still has five.
    return tab_line({player.name, id.as_steam3(), id.as_steam2(), std::to_string(id.as_64()),
                     id.community_url().value_or("")});
}

std::vector<PlayerField> player_fields(const Player& player) {
    const SteamID& id = player.steamid;
    std::vector<PlayerField> fields{
        {Code::FieldName, player.name},
        {Code::FieldSteam64, std::to_string(id.as_64())},
        {Code::FieldSteam2, id.as_steam2()},
        {Code::FieldSteam3, id.as_steam3()},
        {Code::FieldFriendCode, std::to_string(id.id())},
    };
    if (const auto url = id.community_url()) {
        fields.push_back({Code::FieldProfileUrl, *url});
    }
    fields.push_back({Code::FieldReportLine, report_line(player)});
    return fields;
}

std::string tab_line(const std::vector<std::string>& texts) {
    std::string line;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
        for (const char c : texts[i]) {
            // Replaced one for one: "a\r\nb" becomes "a", two spaces, "b".
            line += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
        }
    }
    return line;
}
