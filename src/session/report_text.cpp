#include "report_text.h"

#include <ctime>

#include "legible.h"
#include "row_text.h"
#include "tr.h"
#include "words.h"

namespace {

// The player's own text as it is, but for its control characters, which a post would not keep.
std::string without_controls(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        }
    }
    return out;
}

void add(std::string& report, const std::string& line) {
    report += line;
    report += '\n';
}

}  // namespace

std::string report_time(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm at{};
#ifdef _WIN32
    gmtime_s(&at, &t);
#else
    gmtime_r(&t, &at);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &at);
    return text;
}

std::string report_text(const OnScreen* listing, const Player& player, const RowFacts& facts) {
    std::string report;
    if (listing) {
        const ServerLines& server = listing->server;
        if (!server.hostname.empty()) {
            // TRANSLATORS: A line of the report for admins: the server's name (%1$s).
            add(report, words::format(_("Server: %1$s"), {server.hostname}));
        }
        if (!server.address.empty()) {
            // TRANSLATORS: A line of the report for admins: the server's address and port.
            add(report, words::format(_("Address: %1$s"), {server.address}));
        }
        if (!server.map.empty()) {
            // TRANSLATORS: A line of the report for admins: the map played (%1$s).
            add(report, words::format(_("Map: %1$s"), {server.map}));
        }
        if (listing->time != 0) {
            const std::string when = report_time(listing->time);
            add(report, listing->from_console
                            // TRANSLATORS: A line of the report for admins: when the game wrote
                            // the status listing in its console (%1$s, as "2026-12-01 13:03:22
                            // UTC").
                            ? words::format(_("Status listing written by the game at %1$s"), {when})
                            // TRANSLATORS: A line of the report for admins: when the status
                            // listing was loaded (%1$s, as "2026-12-01 13:03:22 UTC").
                            : words::format(_("Status listing loaded at %1$s"), {when}));
        }
    }
    // TRANSLATORS: A line of the report for admins: the player's name now (%1$s).
    add(report, words::format(_("Player: %1$s"), {without_controls(player.name)}));
    if (!facts.names_before.empty()) {
        std::string names;
        for (std::size_t i = 0; i < facts.names_before.size(); ++i) {
            const std::string name = without_controls(facts.names_before[i]);
            names = i ? comma_list(names, name) : name;
        }
        // TRANSLATORS: A line of the report for admins: the names Lystrel met the player under
        // before the name now (%1$s), newest first.
        add(report, words::format(_("Earlier names: %1$s"), {names}));
    }
    const SteamID& id = player.steamid;
    add(report, "Steam2: " + id.as_steam2());
    add(report, "Steam3: " + id.as_steam3());
    add(report, "Steam64: " + std::to_string(id.as_64()));
    if (const auto url = id.community_url()) {
        // TRANSLATORS: A line of the report for admins: the address of the player's Steam
        // profile.
        add(report, words::format(_("Profile: %1$s"), {*url}));
    }
    const std::size_t why = std::min(facts.why, facts.lines.size());
    if (why > 0) {
        // TRANSLATORS: The report for admins: the heading of the lines of why Lystrel marks the
        // player (its marks, lists, rules and bans), each below it.
        add(report, _("Why Lystrel marks this player:"));
        for (std::size_t i = 0; i < why; ++i) {
            add(report, "  " + facts.lines[i]);
        }
    }
    if (!facts.chat.empty()) {
        const std::size_t from =
            facts.chat.size() > REPORT_MESSAGES ? facts.chat.size() - REPORT_MESSAGES : 0;
        // TRANSLATORS: The report for admins: the heading of the messages the player sent in
        // the game's chat, each below it with the time it was heard.
        add(report, _("Said in this game:"));
        for (std::size_t i = from; i < facts.chat.size(); ++i) {
            const ChatHeard& heard = facts.chat[i];
            const std::string text =
                legible::cut(without_controls(heard.text), REPORT_MESSAGE_CHARS);
            add(report,
                heard.time != 0 ? "  [" + report_time(heard.time) + "] " + text : "  " + text);
        }
    }
    return report;
}
