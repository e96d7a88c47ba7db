// The console's lines as the game's log holds them: status listings among other output, chat
// and name changes.
#include "console_lines.h"
#include "listing.h"
#include "player.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using Blocks = std::vector<std::string>;

// A whole header, from the host name down to the column titles. It names no player, so on its own
// it must not make a block.
const std::vector<std::string> HEADER = {
    "hostname: Made-up Server #1",
    "version : 8622567/24 8622567 secure",
    "udp/ip  : 192.0.2.10:27015",
    "steamid : [A:1:1001:1] (90000000000001001)",
    "account : not logged in  (No account specified)",
    "map     : pl_upward at: 0 x, 0 y, 0 z",
    "tags    : payload,valve",
    "players : 3 humans, 1 bots (32 max)",
    "edicts  : 1057 used of 2048 max",
    "# userid name                uniqueid            connected ping loss state",
};
// The tests pick these by index. The second has the chat separator " :  " inside its name, and the
// third is a bot without a Steam ID, so parse_status finds three players in the four lines.
const std::vector<std::string> PLAYERS = {
    "#    412 \"Scout Main\"        [U:1:1001]          05:32       67    0 active",
    "#    413 \"a :  b\"            [U:1:1002]          1:05:32     40    0 active",
    "#      2 \"SourceTV\"          BOT                             active",
    "#    415 \"Third\"             [U:1:1003]          00:12       80    0 spawning",
};

// Puts a newline between lines but none after the last, which is the form StatusBlocks gives its
// blocks in: {"a"} and {"b"} give "a\nb".
std::string joined(const std::vector<std::string>& a, const std::vector<std::string>& b = {}) {
    std::string out;
    for (const auto* part : {&a, &b}) {
        for (const std::string& line : *part) {
            out += (out.empty() ? "" : "\n") + line;
        }
    }
    return out;
}

// Every block the lines make, the lines then stopping.
Blocks blocks_of(const std::vector<std::string>& lines) {
    StatusBlocks assembler;
    Blocks out;
    for (const std::string& line : lines) {
        // A block comes out of add only when a later line shows that it has ended, so the last one
        // has to be fetched with quiet below.
        if (auto block = assembler.add(line)) {
            out.push_back(std::move(*block));
        }
    }
    if (auto block = assembler.quiet()) {
        out.push_back(std::move(*block));
    }
    // Asking again must give nothing: quiet hands a block over once and keeps no copy. Each test
    // that goes through this helper checks that as well.
    EXPECT_FALSE(assembler.quiet());
    return out;
}

// Takes `a` by value, so HEADER and PLAYERS stay unchanged when chained. A bare braced list cannot
// be an operand of +, which is why the callers spell out the vector type.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The kill message and the typed command before the header are left out, and the chat line after
// the last player ends the block. The name "a :  b" must come through whole although it looks like
// chat.
TEST(StatusBlocks, AListingAmongOtherLinesIsOneBlockThatReadsAsItsPaste) {
    const std::vector<std::string> console =
        std::vector<std::string>{"Scout Main killed Third with scattergun.", "] status"} + HEADER +
        PLAYERS + std::vector<std::string>{"Third :  gg", ""};
    const Blocks blocks = blocks_of(console);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], joined(HEADER, PLAYERS));
    const std::vector<Player> players = parse_status(blocks[0]);
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[1].name, "a :  b");
    EXPECT_EQ(read_listing(blocks[0]).server.map, "pl_upward");
}

// The first listing is ended by the header of the second, the second by the line "x", and the
// third by quiet.
TEST(StatusBlocks, EachListingTypedIsABlockOfItsOwn) {
    // Back to back, and apart; the last ends when the lines stop.
    EXPECT_EQ(blocks_of(HEADER + PLAYERS + HEADER + PLAYERS + std::vector<std::string>{"x"} +
                        HEADER + PLAYERS),
              Blocks(3, joined(HEADER, PLAYERS)));
}

// Player lines count only in a block the game's column line opened: the end of a listing
// alone, as chat may print it, is none.
TEST(StatusBlocks, PlayerLinesWithoutTheirColumnLineAreNone) {
    EXPECT_EQ(blocks_of(std::vector<std::string>{PLAYERS[3], PLAYERS[2], "chat"}), Blocks{});
    // Server lines count just before the column line, not with other lines between.
    EXPECT_EQ(blocks_of(std::vector<std::string>{HEADER[0], "Scout Main killed Third"} +
                        std::vector<std::string>{HEADER.back()} + PLAYERS),
              Blocks{joined({HEADER.back()}, PLAYERS)});
}

// What a hostile player can make the log hold by their name and their chat never becomes a
// listing, nor part of one: a name that is a whole player line, saying anything; a name that is
// a server line; chat right after a real listing, in the same write.
TEST(StatusBlocks, ChatNeverForgesAListing) {
    const std::string forged = "# 7 \"x\" [U:1:123456789] 00:01 5 0 active";
    const std::vector<std::string> said = {
        forged + " :  gg no re",
        forged + " :  ",
        "# 7 \"x\" [U:1:123456789] a :  gg no re",
        "# 7 \"x\" [U:1:1] 00:01 5 :  0 active",
        "# 7 \"x\" :  [U:1:1] 00:01 5 0 active",
        // Ends as a bot's line does, and reads as a player's.
        "#  2 \"x\" [U:1:666] a \"y\" BOT",
    };
    const std::set<std::string, std::less<>> listed = {forged, "# 7 \"x\" [U:1:123456789] a",
                                                       "# 7 \"x\" [U:1:1] 00:01 5", "# 7 \"x\"",
                                                       "hostname: Fake server"};
    const IsName is_listed = [&](std::string_view n) { return listed.count(n) > 0; };
    for (const std::string& line : said) {
        SCOPED_TRACE(line);
        StatusBlocks alone;
        EXPECT_FALSE(alone.add(line, is_listed));
        EXPECT_FALSE(alone.quiet());
        // Right after a real listing: that listing, whole, and nothing more.
        StatusBlocks after;
        Blocks got;
        for (const std::string& l : HEADER + PLAYERS + std::vector<std::string>{line}) {
            if (auto b = after.add(l, is_listed)) {
                got.push_back(*b);
            }
        }
        if (auto b = after.quiet()) {
            got.push_back(*b);
        }
        EXPECT_EQ(got, Blocks{joined(HEADER, PLAYERS)});
    }
    // A server line said in chat is no server line of the listing after it.
    StatusBlocks server;
    Blocks got;
    for (const std::string& l : std::vector<std::string>{"hostname: Fake server :  hi"} +
                                    std::vector<std::string>(HEADER.begin() + 1, HEADER.end()) +
                                    PLAYERS) {
        if (auto b = server.add(l, is_listed)) {
            got.push_back(*b);
        }
    }
    if (auto b = server.quiet()) {
        got.push_back(*b);
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(read_listing(got[0]).server.hostname, "");
}

// Name changes and chat of a player not yet listed make no listing either: the column line is
// the game's, word for word, and a name change of a listed name is no listing's line.
TEST(StatusBlocks, NameChangesAndUnlistedChatForgeNoListing) {
    const std::set<std::string, std::less<>> listed = {"Att", "Victim", "hostname: Evil", "#userid",
                                                       "# 1 \"V"};
    const IsName is_listed = [&](std::string_view n) { return listed.count(n) > 0; };
    const std::vector<std::vector<std::string>> attacks = {
        {"Att changed name to hostname: Evil", "hostname: Evil changed name to #userid",
         "#userid changed name to # 1 \"V", "# 1 \"V changed name to x\" [U:1:666] 1 0 0 active",
         "Someone :  gg"},
        {"#userid :  hi", "# 1 \"V :  x\" [U:1:666] 1 0 0 active", "gg"},
        {"# userid name uniqueid connected ping loss state :  hi",
         "# 1 \"V :  x\" [U:1:666] 1 0 0 active", "gg"},
    };
    for (const auto& lines : attacks) {
        SCOPED_TRACE(lines[0]);
        StatusBlocks blocks;
        for (const std::string& line : lines) {
            EXPECT_FALSE(blocks.add(line, is_listed)) << line;
        }
        EXPECT_FALSE(blocks.quiet());
        // Unlisted too: the column line is no column line.
        StatusBlocks unlisted;
        for (const std::string& line : lines) {
            EXPECT_FALSE(unlisted.add(line)) << line;
        }
        EXPECT_FALSE(unlisted.quiet());
    }
    // The game's own column line, with the address column a listen server adds.
    EXPECT_EQ(blocks_of(std::vector<std::string>{HEADER.back() + " adr"} + PLAYERS),
              Blocks{joined({HEADER.back() + " adr"}, PLAYERS)});
}

// Every field of the game's status row is there, in its form.
TEST(StatusBlocks, AStatusRowHasEveryField) {
    const std::pair<std::string, bool> rows[] = {
        {PLAYERS[0], true},
        {PLAYERS[1], true},
        {"#    412 \"Scout Main\" [U:1:1001] 05:32 67 0 active 192.0.2.7:27005", true},
        {"#    412 \"Scout Main\" [U:1:1001] 05:32 67 0", false},
        {"#    412 \"Scout Main\" [U:1:1001] 05:32", false},
        {"#    412 \"Scout Main\" [U:1:1001] a", false},
        {"#    412 \"Scout Main\" [U:1:1001] 05:32 67 0 active :  gg", false},
        {"#    412 \"Scout Main\" [U:1:1001] 05:32 x 0 active", false},
        {"#    412 \"Scout Main\" [U:1:1001] : 67 0 active", false},
        {PLAYERS[2], false},
    };
    for (const auto& [line, row] : rows) {
        EXPECT_EQ(is_status_row(line), row) << line;
    }
}

// A listing written in two parts, a pause between them: one block while fewer players came
// than its server counts, within a bounded wait.
TEST(StatusBlocks, AListingSplitByAPauseIsOneBlock) {
    std::vector<std::string> header = HEADER;
    header[7] = "players : 24 humans, 0 bots (24 max)";
    std::vector<std::string> first;
    std::vector<std::string> second;
    for (int i = 0; i < 24; ++i) {
        (i < 12 ? first : second)
            .push_back("# " + std::to_string(100 + i) + " \"P" + std::to_string(i) +
                       "\" [U:1:" + std::to_string(2000 + i) + "] 00:01 50 0 active");
    }
    StatusBlocks assembler;
    for (const std::string& line : header + first) {
        EXPECT_FALSE(assembler.add(line));
    }
    EXPECT_FALSE(assembler.quiet(std::chrono::milliseconds(60)));
    for (const std::string& line : second) {
        EXPECT_FALSE(assembler.add(line));
    }
    const auto block = assembler.quiet(std::chrono::milliseconds(60));
    ASSERT_TRUE(block);
    EXPECT_EQ(parse_status(*block).size(), 24u);
    // The rest never comes: the part is given once the wait is over.
    for (const std::string& line : header + first) {
        assembler.add(line);
    }
    EXPECT_FALSE(assembler.quiet(std::chrono::milliseconds(60)));
    const auto part = assembler.quiet(StatusBlocks::SPLIT_WAIT);
    ASSERT_TRUE(part);
    EXPECT_EQ(parse_status(*part).size(), 12u);
}

// A header followed only by a bot gives no block either: at least one human player is needed.
TEST(StatusBlocks, ListingsWithoutPlayersAreNone) {
    EXPECT_EQ(blocks_of(HEADER + std::vector<std::string>{"x"}), Blocks{});
    EXPECT_EQ(blocks_of(HEADER + std::vector<std::string>{PLAYERS[2], "x"}), Blocks{});
    // A second listing before the first one's players: only the second's header is kept.
    EXPECT_EQ(blocks_of(HEADER + HEADER + PLAYERS), Blocks{joined(HEADER, PLAYERS)});
    // A stray line that looks like a header is no part of the next listing.
    EXPECT_EQ(blocks_of(std::vector<std::string>{"map :  fun"} + HEADER + PLAYERS),
              Blocks{joined(HEADER, PLAYERS)});
}

TEST(StatusBlocks, AHeaderWaitsForItsPlayersAWhile) {
    StatusBlocks assembler;
    for (const std::string& line : HEADER) {
        EXPECT_FALSE(assembler.add(line));
    }
    EXPECT_FALSE(assembler.quiet());
    EXPECT_FALSE(assembler.add("Connected to 192.0.2.10:27015"));
    EXPECT_FALSE(assembler.add(PLAYERS[0]));
    EXPECT_EQ(assembler.quiet(), joined(HEADER, {PLAYERS[0]}));

    for (const std::string& line : HEADER) {
        assembler.add(line);
    }
    for (std::size_t i = 0; i <= StatusBlocks::MAX_STRAY; ++i) {
        assembler.add("other output");
    }
    // Given up: the player line after is none.
    EXPECT_FALSE(assembler.add(PLAYERS[0]));
    EXPECT_FALSE(assembler.quiet());
}

// Both are removed before a line is judged, so a stamped log gives the same block as an unstamped
// one.
TEST(StatusBlocks, TimesAndCarriageReturnsAreTakenOff) {
    std::vector<std::string> stamped;
    for (const std::string& line : HEADER + PLAYERS) {
        stamped.push_back("12/14/2026 - 20:13:45: " + line + "\r");
    }
    EXPECT_EQ(blocks_of(stamped), Blocks{joined(HEADER, PLAYERS)});
}

TEST(StatusBlocks, AHugeListingIsGivenInParts) {
    std::vector<std::string> lines = {HEADER.back()};
    std::string all;
    for (int i = 0; i < 10000; ++i) {
        lines.push_back("# " + std::to_string(i) + " \"P\" [U:1:" + std::to_string(1000 + i) +
                        "] 00:01 1 0 active");
    }
    const Blocks blocks = blocks_of(lines);
    ASSERT_GT(blocks.size(), 1u);
    std::size_t players = 0;
    for (const std::string& block : blocks) {
        EXPECT_LE(block.size(), StatusBlocks::MAX_BLOCK);
        players += parse_status(block).size();
    }
    EXPECT_EQ(players, lines.size() - 1);
}

// The form is strict: two digits for the month, digits throughout the time, and a space after the
// last colon. A line that differs in one of these comes back whole, while a stamp with nothing
// after it leaves an empty line.
TEST(Timestamps, OnlyTheGamesFormIsTakenOff) {
    EXPECT_EQ(without_timestamp("12/14/2026 - 20:13:45: x"), "x");
    EXPECT_EQ(without_timestamp("12/14/2026 - 20:13:45: "), "");
    EXPECT_EQ(without_timestamp("12/14/2026 - 20:13:45:x"), "12/14/2026 - 20:13:45:x");
    EXPECT_EQ(without_timestamp("1/14/2026 - 20:13:45: x"), "1/14/2026 - 20:13:45: x");
    EXPECT_EQ(without_timestamp("12/14/2026 - 20:1a:45: x"), "12/14/2026 - 20:1a:45: x");
}

// "Bob" and "*DEAD* Bob" are both here so that a line can be read in two ways. std::less<> lets
// count take a string_view without building a string.
const std::set<std::string, std::less<>> NAMES = {"Scout Main", "a :  b", "*DEAD* Bob", "Bob"};

bool known(std::string_view name) {
    return NAMES.count(name) > 0;
}

// When `chat` is false the line must give no result, and the fields after it are not looked at.
// `known` tells whether the speaker was found among the names or only guessed from the separator.
struct ChatCase {
    std::string line;
    bool chat;
    std::string name;
    std::string message;
    bool dead, team, spectator, known;
};

void PrintTo(const ChatCase& c, std::ostream* os) {
    *os << c.line;
}

class ReadChat : public testing::TestWithParam<ChatCase> {};

TEST_P(ReadChat, FindsTheSpeakerAmongTheNames) {
    const ChatCase& c = GetParam();
    const auto chat = read_chat(c.line, known);
    // This has to be an ASSERT: past it `chat` and c.chat agree, so the early return leaves only
    // results that hold a value.
    ASSERT_EQ(chat.has_value(), c.chat);
    if (!chat) {
        return;
    }
    EXPECT_EQ(chat->name, c.name);
    EXPECT_EQ(chat->message, c.message);
    EXPECT_EQ(chat->dead, c.dead);
    EXPECT_EQ(chat->team, c.team);
    EXPECT_EQ(chat->spectator, c.spectator);
    EXPECT_EQ(chat->known, c.known);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadChat,
    testing::Values(
        ChatCase{"Scout Main :  gg", true, "Scout Main", "gg", false, false, false, true},
        ChatCase{"*DEAD* Scout Main :  x :  y", true, "Scout Main", "x :  y", true, false, false,
                 true},
        ChatCase{"(TEAM) Scout Main :  push", true, "Scout Main", "push", false, true, false, true},
        ChatCase{"*DEAD*(TEAM) Scout Main :  ", true, "Scout Main", "", true, true, false, true},
        ChatCase{"*SPEC* Scout Main :  hi", true, "Scout Main", "hi", false, false, true, true},
        ChatCase{"(Spectator) Scout Main :  hi", true, "Scout Main", "hi", false, true, true, true},
        ChatCase{"a :  b :  c", true, "a :  b", "c", false, false, false, true},
        ChatCase{"*DEAD* a :  b :  c", true, "a :  b", "c", true, false, false, true},
        // Bob dead, or a player named "*DEAD* Bob": credited to neither.
        ChatCase{"*DEAD* Bob :  hi", true, "Bob", "hi", true, false, false, false},
        ChatCase{"*DEAD* *DEAD* Bob :  hi", true, "*DEAD* Bob", "hi", true, false, false, true},
        ChatCase{"Stranger :  x :  y", true, "Stranger", "x :  y", false, false, false, false},
        ChatCase{"12/14/2026 - 20:13:45: Bob :  hi\r", true, "Bob", "hi", false, false, false,
                 true},
        ChatCase{"Bob : hi", false, "", "", false, false, false, false},
        ChatCase{" :  hi", false, "", "", false, false, false, false},
        ChatCase{"*DEAD*   :  hi", true, " ", "hi", true, false, false, false},
        ChatCase{std::string(200, 'n') + " :  hi", false, "", "", false, false, false, false}));

TEST(ReadNameChange, FindsTheOldNameAmongTheNames) {
    auto change = read_name_change("Scout Main changed name to Bob changed name to x", known);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->old_name, "Scout Main");
    EXPECT_EQ(change->new_name, "Bob changed name to x");
    EXPECT_TRUE(change->known);

    const std::set<std::string, std::less<>> tricky = {"Al changed name to Bo"};
    change = read_name_change("Al changed name to Bo changed name to Cy",
                              [&](std::string_view n) { return tricky.count(n) > 0; });
    ASSERT_TRUE(change);
    EXPECT_EQ(change->old_name, "Al changed name to Bo");
    EXPECT_EQ(change->new_name, "Cy");

    change = read_name_change("Al changed name to Bo", known);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->old_name, "Al");
    EXPECT_FALSE(change->known);
    EXPECT_FALSE(read_name_change("Al changed name to ", known));

    // Two listed names split it: which of them changed is not told.
    const std::set<std::string, std::less<>> both = {"Victim", "Victim changed name to Evil"};
    change = read_name_change("Victim changed name to Evil changed name to Whatever",
                              [&](std::string_view n) { return both.count(n) > 0; });
    ASSERT_TRUE(change);
    EXPECT_FALSE(change->known);
    EXPECT_TRUE(change->ambiguous);
}

// With "Victim" and "Victim :  I am a cheat" listed, the second's chat is credited to nobody.
TEST(ReadChat, TwoListedNamesThatSplitALineGetNone) {
    const std::set<std::string, std::less<>> both = {"Victim", "Victim :  I am a cheat"};
    const auto chat = read_chat("Victim :  I am a cheat :  hi",
                                [&](std::string_view n) { return both.count(n) > 0; });
    ASSERT_TRUE(chat);
    EXPECT_FALSE(chat->known);
    EXPECT_TRUE(chat->ambiguous);
    EXPECT_FALSE(read_name_change("Al changed its name", known));
}

}  // namespace

// The game in another language writes chat in its own forms, as its localisation file gives
// them (made up here, as a translation might have them); a form that is none keeps English's.
TEST(ChatForms, AGameInAnotherLanguageIsReadInItsForms) {
    const std::map<std::string, std::string, std::less<>> german = {
        {"TF_Chat_All", "%s1 :  %s2"},
        {"TF_Chat_Team", "(TEAM) %s1 :  %s2"},
        {"TF_Chat_AllDead", "*TOT* %s1 :  %s2"},
        {"TF_Chat_Team_Dead", "*TOT*(TEAM) %s1 :  %s2"},
        {"TF_Chat_AllSpec", "*ZUS* %s1 : %s2"},  // a separator of its own
        {"TF_Chat_Spec", "%s2 %s1"},             // no form: English's stands
        {"game_player_changed_name", "* %s1 hat den Namen geändert in %s2"},
    };
    const ChatForms forms = chat_forms([&](std::string_view key) -> std::optional<std::string> {
        const auto it = german.find(key);
        return it == german.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    struct Case {
        std::string line;
        std::string name;
        std::string message;
        bool dead, team, spectator;
    };
    for (const Case& c : {
             Case{"*TOT* Scout Main :  gg", "Scout Main", "gg", true, false, false},
             Case{"*TOT*(TEAM) Scout Main :  push", "Scout Main", "push", true, true, false},
             Case{"(TEAM) Bob :  hi", "Bob", "hi", false, true, false},
             Case{"*ZUS* Bob : hallo", "Bob", "hallo", false, false, true},
             Case{"(Spectator) Bob :  hi", "Bob", "hi", false, true, true},
             Case{"Bob :  hi", "Bob", "hi", false, false, false},
         }) {
        SCOPED_TRACE(c.line);
        const auto chat = read_chat(c.line, known, forms);
        ASSERT_TRUE(chat);
        EXPECT_TRUE(chat->known);
        EXPECT_EQ(chat->name, c.name);
        EXPECT_EQ(chat->message, c.message);
        EXPECT_EQ(chat->dead, c.dead);
        EXPECT_EQ(chat->team, c.team);
        EXPECT_EQ(chat->spectator, c.spectator);
    }
    // English's dead form is no form of this game's: "*DEAD* " is part of a name there.
    const auto english = read_chat("*DEAD* Bob :  hi", known, forms);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->name, "*DEAD* Bob");
    EXPECT_FALSE(english->dead);

    const auto renamed =
        read_name_change("* Scout Main hat den Namen geändert in Bob", known, forms);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->old_name, "Scout Main");
    EXPECT_EQ(renamed->new_name, "Bob");
    EXPECT_TRUE(renamed->known);
    EXPECT_FALSE(read_name_change("Scout Main changed name to Bob", known, forms));

    // A form with more after the message, or the message first, is no form Lystrel can read:
    // English's stands.
    const ChatForms odd = chat_forms([](std::string_view key) -> std::optional<std::string> {
        return key == "game_player_changed_name" ? std::optional<std::string>("%s1 -> %s2 !")
                                                 : std::nullopt;
    });
    EXPECT_EQ(odd.renamed, english_chat().renamed);
    EXPECT_EQ(odd.said.size(), english_chat().said.size());
}
