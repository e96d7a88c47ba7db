// What the row menus say of a player in their last lines, and how a list's words on an account
// read wherever they are named: every line bounded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history.h"
#include "list_index.h"
#include "player.h"
#include "rules.h"
#include "steam_api.h"

// Lists as the user's language writes them.
// "cheater, bot": one more thing after a list of them.
std::string comma_list(const std::string& list, const std::string& next);
// "cheater, your marks; bot, Example list": one more part after parts that hold commas.
std::string semicolon_list(const std::string& list, const std::string& next);
// "the name, the Steam name and the picture": a list as a sentence ends it.
std::string and_list(const std::vector<std::string>& parts);

// "#412 Scout Main": a player of the listing, by the user id its status line gives and name.
std::string player_named(const Player& player);
// "#412 Scout Main (cheater, your marks)": a player, or an account, with what is said of it.
std::string with_words(const std::string& who, const std::string& said);

// "the name and the picture": what of a player a rule matched on.
std::string matched_words(Targets on);

// "cheater, your marks": a list's attributes (a few, then how many more), then where they come
// from.
std::string listed_text(const Listed& listed);
// Its parts: "cheater" (its attributes, a few then how many more), and "your marks" or the
// list's title.
std::string listed_reason(const Listed& listed);
// "cheater, racist, bot, x, +2 more": attributes as a line names them.
std::string attribute_words(const std::vector<std::string>& attributes);
std::string listed_source(const Listed& listed);

// A mark a rule kept, as the Players window's words have it: "cheater, rule "(catbot)
// Lag-bot", Official rules list".
std::string rule_mark_text(const ListEntry& kept);
// The same for the row menu: "Marked by rule "(catbot) Lag-bot", Official rules list: cheater".
std::string rule_mark_line(const ListEntry& kept);
// What a kept mark says of the rule that gave it.
std::string rule_note(const std::string& description, const std::string& file_title);

// What a rule that fired says in the notice: "cheater: "(catbot) Lag-bot", Official rules list".
std::string rule_words(const std::vector<std::string>& attributes, const std::string& description,
                       const std::string& file_title);
// The row menu's line of a rule that fired: "Rule "(catbot) Lag-bot" of Official rules list, on
// the name: cheater".
std::string rule_line(const Rule& rule, const std::string& file_title, const std::string& on);

// Each list's attributes (and the user's note), a few lists then how many more, then, when the
// name last seen differs from `name_now`, `Seen as "Sniper" on 2026-12-01`.
std::vector<std::string> known_lines(const std::string& name_now,
                                     const std::vector<Listed>& listed);

// What the history knows of an account: "Met 3 times since 2026-11-02, last on 2026-12-01 on
// <hostname>", "Also named: ...".
std::vector<std::string> met_lines(const Met& met);

// "2 VAC bans, 1 game ban, 120 days ago, community ban"; with `the_last`, "..., the last 120
// days ago". Empty when there are none.
std::string bans_words(const Bans& bans, bool the_last = false);

// A Players window's cell of bans: "2 VAC bans, 120 days ago, community ban, trade ban".
std::string bans_cell(const Bans& bans);

// What Steam said: "2 VAC bans, 1 game ban, the last 120 days ago", "Community banned", "Trade
// banned", "Steam name: X" (when it is not `name_now`), "Private profile", "Profile not set up".
// Nothing for what Steam did not answer or what is unremarkable.
std::vector<std::string> steam_lines(const SteamFacts& facts, const std::string& name_now);

// "Account made 2017-11-28" from the profile, else the estimate from the account number
// ("Account made about 2017-11"); nothing for an account that is no individual's.
std::optional<std::string> made_line(std::uint64_t account, const std::optional<SteamFacts>& facts);

// A message the player sent in the game, as the row menu shows it.
std::string chat_line(const std::string& message);
// Two players of the listing share the player's name: chat in that name went to neither.
std::string chat_ambiguous();
// A rule that fired on chat keeps no mark: a message can print a line that looks like another
// player's chat.
std::string chat_rule_transient();

// What marks an account, as a friend's words name it: the attributes of the user's mark, the
// kept rule mark and the lists, each once ("cheater, bot"), or "marked" when none has any.
std::string marked_words(const ListEntry* mine, const ListEntry* kept,
                         const std::vector<const Listed*>& lists);

// "Friends with #412 Scout Main (cheater)", a line for each friend named, then "Friends with 4
// more marked players" for the rest of the `count`.
std::vector<std::string> friends_lines(const std::vector<std::string>& named, std::size_t count);

// "Friends in this game: #5 Sniper, #9 Pyro": a few, then how many more.
std::string party_line(const std::vector<const Player*>& party);

// "Same picture as #412 Scout Main": a few, then how many more.
std::string same_picture_line(const std::vector<const Player*>& same);
