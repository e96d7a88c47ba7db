/*
 * Builds the benchmarks' inputs as text: status listings, console noise, lines that are costly to
 * match, settings and player lists, plus a temporary folder to write them into. The text depends
 * only on the arguments, with no randomness, so each run measures the same bytes. Listings and
 * console noise share one routine for a player's line, and the player list draws on the same
 * names. The folder deletes its directory when destroyed, so it must outlive every use of the
 * paths it returned.
 */
#include "inputs.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace bench {

namespace {

// Names that strain a reader: inner quotes, a double space, a single letter, characters of several
// UTF-8 bytes. player_line counts on there being twelve.
const char* const NAMES[] = {"Scout Main",
                             "Heavy Weapons Guy",
                             "Medic!",
                             "Spy \"the\" Spy",
                             "Engineer",
                             "Σniper ☂",
                             "xX_pyro_Xx",
                             "a",
                             "[TF2] Demo  Knight",
                             "ミク",
                             "soldier \"rocket\" jumper",
                             "Ünïcödé  näme"};

// Rotates through three spellings of a Steam ID by i % 3, so a listing exercises each of them. For
// i = 1 the account is 10007919, written STEAM_0:1:5003959: the low bit first, then the half.
std::string steam_text(int i) {
    const unsigned account = 10000000u + static_cast<unsigned>(i) * 7919u;
    switch (i % 3) {
        case 0:
            return "[U:1:" + std::to_string(account) + "]";
        case 1:
            return "STEAM_0:" + std::to_string(account % 2) + ":" + std::to_string(account / 2);
        default:
            return std::to_string(76561197960265728ull + account);
    }
}

std::string player_line(int i) {
    std::string name = NAMES[i % (sizeof NAMES / sizeof *NAMES)];
    // From the thirteenth player on the names repeat, so the index is added to keep them distinct:
    // player 12 is "Scout Main 12".
    if (i >= 12) {
        name += " " + std::to_string(i);
    }
    // 37 shares no factor with 1000, so user ids run from 300 to 1299 without a repeat among the
    // first 1000 players.
    std::string line = "#    " + std::to_string(300 + (i * 37) % 1000) + " \"" + name + "\"";
    // Pads by bytes, not characters, and by at least one space, so a long name never touches the
    // ID.
    line.append(name.size() < 18 ? 18 - name.size() : 1, ' ');
    // Seconds start at 10 and stay below 60, so they have two digits without padding.
    line += " " + steam_text(i) + "     " + std::to_string(i % 60) + ":" +
            std::to_string(10 + i % 50) + "       " + std::to_string(30 + i % 90) + "    0 active";
    return line;
}

}  // namespace

std::string listing(int players) {
    std::string s =
        "hostname: Valve Matchmaking Server (Virginia srcds1004-iad1 #73)\n"
        "version : 8622567/24 8622567 secure\n"
        "udp/ip  : 169.254.184.58:21315\n"
        "steamid : [A:1:2853539845:24466] (90178291011588101)\n"
        "account : not logged in  (No account specified)\n"
        "map     : pl_upward at: 0 x, 0 y, 0 z\n"
        "tags    : hidden,increased_maxplayers,payload,valve\n"
        "players : " +
        std::to_string(players) +
        " humans, 0 bots (100 max)\n"
        "edicts  : 1521 used of 2048 max\n"
        "# userid name                uniqueid            connected ping loss state\n";
    for (int i = 0; i < players; ++i) {
        s += player_line(i) + "\n";
    }
    return s;
}

std::string console_noise(std::size_t bytes, int players) {
    const char* const noise[] = {
        "Scout Main killed Medic! with scattergun.\n",
        "*DEAD* Heavy Weapons Guy :  gg\n",
        "Engineer captured Control Point 2\n",
        "Client \"Spy\" connected (169.254.1.1:27005).\n",
        "Lobby updated\n",
        "Differing lobby received. Lobby: [A:1:123:456]/Match123/Lobby456 CurrentlyAssigned: "
        "[A:1:123:456]/Match123/Lobby456 ConnectedToMatchServer: 1 HasLobby: 1 AssignedMatchEnded: "
        "0\n",
        "# this line starts with a hash but is no player\n",
    };
    std::string s;
    s.reserve(bytes + 256);
    int next_player = 0;
    std::size_t i = 0;
    // Player lines are spaced evenly, the first half a gap in: 1000 bytes and 4 players give marks
    // at 125, 375, 625 and 875. The test also avoids dividing by zero.
    const std::size_t every = players > 0 ? bytes / static_cast<std::size_t>(players) : bytes + 1;
    std::size_t next_at = every / 2;
    while (s.size() < bytes) {
        if (next_player < players && s.size() >= next_at) {
            s += player_line(next_player++) + "\n";
            next_at += every;
        } else {
            s += noise[i++ % (sizeof noise / sizeof *noise)];
        }
    }
    // With a small size the noise ends before all players have had their turn; the rest go here,
    // so the count holds even if the text outgrows `bytes`.
    while (next_player < players) {
        s += player_line(next_player++) + "\n";
    }
    return s;
}

std::string hostile_line(Hostile kind, std::size_t bytes) {
    std::string s = "# 1 \"";
    switch (kind) {
        case Hostile::QuotesAndSpaces:
            // Every quote may close the name; the matcher must not retry the tail for each.
            while (s.size() < bytes) {
                s += "\" x ";
            }
            break;
        case Hostile::LongName: {
            const std::string tail = "\" [U:1:111111111] 05:32 67 0 active";
            while (s.size() + tail.size() < bytes) {
                s += "a very long name with spaces ";
            }
            // The loop has already reached this length, so this only cuts, and the tail then ends
            // the line at exactly `bytes`. The subtraction is unsigned, so `bytes` must not be
            // below the tail's length.
            s.resize(bytes - tail.size());  // sizes here are far above the tail's
            s += tail;
            break;
        }
        // The name's opening quote is never closed, though what looks like an ID and a time
        // follows again and again.
        case Hostile::NoClosingQuote:
            while (s.size() < bytes) {
                s += "name [U:1:1] 05:32 ";
            }
            break;
    }
    s.resize(bytes, ' ');
    return s;
}

std::string one_name(int players) {
    std::string s;
    s.reserve(static_cast<std::size_t>(players) * 70);
    for (int i = 0; i < players; ++i) {
        // Odd players' names end in U+200B, a zero-width space: they look the same on screen but
        // differ in bytes.
        s += "#  " + std::to_string(i + 1) +
             (i % 2 ? " \"Scout Main\xE2\x80\x8B\" " : " \"Scout Main\" ") +
             "[U:1:" + std::to_string(1000000 + i) + "]     12:34       67    0 active\n";
    }
    return s;
}

std::string settings_with_objects(std::size_t count) {
    std::string s = R"({"columns": {"steam2": true}, "x": [)";
    s.reserve(s.size() + count * 3 + 4);
    for (std::size_t i = 0; i < count; ++i) {
        s += i == 0 ? "{}" : ",{}";
    }
    return s + "]}";
}

std::string settings_with_keys(std::size_t count) {
    static constexpr char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s = R"({"columns": {"steam2": true)";
    s.reserve(s.size() + count * 9 + 4);
    for (std::size_t i = 0; i < count; ++i) {
        s += ",\"";
        std::size_t n = i;
        // Writes i in base 36, lowest digit first, which still gives each key once: 35 is "z", 36
        // is "01". Testing at the end lets 0 yield "0" instead of an empty key.
        do {
            s += DIGITS[n % 36];
            n /= 36;
        } while (n > 0);
        s += "\":0";
    }
    return s + "}}";
}

std::string player_list(int entries) {
    static const char* const ATTRIBUTES[] = {"\"cheater\"", "\"suspicious\"",
                                             "\"cheater\",\n        \"racist\"", "\"bot\""};
    std::string s =
        "{\n  \"$schema\": \"https://raw.githubusercontent.com/PazerOP/tf2_bot_detector/master/"
        "schemas/v3/playerlist.schema.json\",\n  \"file_info\": {\n    \"title\": \"Bench\"\n  "
        "},\n  \"players\": [\n";
    s.reserve(static_cast<std::size_t>(entries) * 200);
    for (int i = 0; i < entries; ++i) {
        // The name goes through dump because two of the names hold quotes that JSON must escape;
        // dump adds the outer quotes as well.
        s += std::string(i ? ",\n" : "") + "    {\n      \"attributes\": [\n        " +
             ATTRIBUTES[i % 4] + "\n      ],\n      \"last_seen\": {\n        \"player_name\": " +
             nlohmann::json(NAMES[i % (sizeof NAMES / sizeof *NAMES)]).dump() +
             ",\n        \"time\": " + std::to_string(1600000000 + i) +
             "\n      },\n      \"steamid\": \"[U:1:" + std::to_string(1000000 + i) + "]\"\n    }";
    }
    return s + "\n  ]\n}\n";
}

// The process id keeps benchmarks running at once apart. Within one process, two folders of the
// same name share a directory, and the first destroyed removes it for both.
Folder::Folder(const std::string& name)
    : dir(std::filesystem::temp_directory_path() /
          ("lystrel-bench-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
}

Folder::~Folder() {
    std::error_code ec;
    // The error_code form reports failure without a filesystem exception, which would end the
    // program if it left a destructor.
    std::filesystem::remove_all(dir, ec);
}

std::filesystem::path Folder::write(const std::filesystem::path& file,
                                    const std::string& text) const {
    const std::filesystem::path path = dir / file;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace bench
