// Every text the notice says: what the user's marks or lists know of a listing's players,
// whether the listing holds fewer players than the server counts, why a text held no player
// lines when that can be told, and what went wrong with the program's files.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history.h"
#include "http.h"
#include "list_index.h"
#include "list_update.h"
#include "listing.h"
#include "notice.h"

// How many players a line of the notice holds at most; a window shows as many of them as its
// width holds, and all of them when asked.
inline constexpr std::size_t NAMED_KNOWN = 100;

// "; and 3 more": after the players a line names.
std::string and_more(std::size_t count);

// "On your lists: #412 Scout Main (cheater, your marks); #431 Medic! (suspicious, Example
// list)", in the listing's order: the rows named, then how many more of the `known` there are.
// Empty when none is known.
NoticeLine on_your_lists(const std::vector<KnownPlayer>& named, std::size_t known);

// When the listing's "players : 21 humans, 0 bots (24 max)" line counts more players
// (`humans`) than it holds: how many of how many, and why.
std::string cut_short(std::size_t humans, std::size_t loaded);

// For a text that held no player lines: that the table still shows the previous listing, and
// why the text held none, when that can be told.
std::string no_player_lines(NoPlayers why, bool table_has_rows);

// The settings file exists but cannot be read.
std::string settings_kept(const std::string& file);

// The marks file exists but cannot be read, for the reason given.
std::string marks_kept(const std::string& problem);
// The same of the marks rules keep, and a save of them that failed.
std::string rule_marks_kept(const std::string& problem);
std::string rule_marks_not_saved(const std::string& why);

// The trusted players' file exists but cannot be read; a save of it failed.
std::string trusted_kept(const std::string& problem);
std::string trusted_not_saved(const std::string& why);

// A save of the settings or the marks did not write them, for the reason given.
std::string columns_not_saved(const std::string& why);
std::string marks_not_saved(const std::string& why);

// List files, or entries of them, could not be read: one line, naming each problem.
NoticeLine lists_unread(const std::vector<std::string>& problems, std::size_t count);
// Rules of a rules file could not be used; the file's other rules work.
NoticeLine rules_unusable(const std::string& file, const std::vector<std::string>& problems);

// "Same name 6 times: OMEGATRONIC BOT (#410, #411, …)": players of the listing whose names are
// the same, or look the same, a few of them named.
NoticeLine same_name(const std::string& name, const std::vector<const Player*>& players);

// At the first start: what else there is, beyond the table.
std::string first_start_players();
std::string first_start_console(bool game_found);

// A sentence of its own from a clause: "Added x.json to your lists: 1 player."
std::string sentence(std::string clause);

// A player of the listing that the history met before, as the notice names it.
struct MetPlayer {
    const Player* player;
    Met met;
};

// "Met before: #412 Scout Main (3 times, last 2026-12-01 as "Sniper")", in the listing's
// order: a few, then how many more of the `count` there are. Empty when there are none.
NoticeLine met_before(const std::vector<MetPlayer>& named, std::size_t count);

// "Bans: #412 Scout Main (2 VAC bans, 120 days ago)": the players of the listing Steam knows
// bans of, with the words for each, a few, then how many more of the `count` there are.
// BANS_HEAD is its head in English; the line's head is in the user's language.
inline constexpr const char* BANS_HEAD = "Bans: ";
NoticeLine banned_players(const std::vector<std::pair<const Player*, std::string>>& named,
                          std::size_t count);
// "Rules: #412 Lag-Bot 12 (cheater: "(catbot) Lag-bot", Official rules list)": the players of
// the listing that rules marked, a few, then how many more of the `count` there are.
NoticeLine rules_marked(const std::vector<std::pair<const Player*, std::string>>& named,
                        std::size_t count);
// "Friends of marked players: #7 Heavy (friend of #412 Scout Main and 2 more)": the players of
// the listing whose friends are marked, a few, then how many more of the `count` there are.
NoticeLine friends_of_marked(const std::vector<std::pair<const Player*, std::string>>& named,
                             std::size_t count);
// "friend of #412 Scout Main and 2 more": the first marked friend named, `more` besides.
std::string friend_of_words(const std::string& first, std::size_t more);
// The online side.
std::string updating_lists(std::size_t lists);
// "Adding the list at <address>…", the address as it may be shown.
std::string adding_list(const std::string& url);
// A download asked for while another runs: it follows once that one has ended.
std::string download_waits();
// The preferences hold the key, and others could read them: they are the user's alone now.
std::string online_made_private(const std::string& file);
// The preferences were moved from an earlier Lystrel's file to their file now.
std::string preferences_moved(const std::string& from, const std::string& to);
std::string nothing_to_update();
std::string list_fetched(const Fetched& fetched);
std::string key_refused();
std::string steam_not_asked(const std::string& why);
// Steam asked to wait (HTTP 429, Retry-After) before it is asked again; `stopped`: so long that
// it is asked nothing more until then.
std::string steam_asked_to_wait(std::chrono::seconds wait, bool stopped);
std::string online_readable(const std::string& file);
std::string online_unreadable(const std::string& problem);
std::string online_not_saved(const std::string& why);

// Another program holds the history: what is recorded waits until it lets go.
std::string history_locked();

// The history's database cannot be used, for the reason given.
std::string history_off(const std::string& problem);

// A Load was not recorded in the history, for the reason given.
std::string not_recorded(const std::string& why);

// A listing of more players than a game's server holds is not recorded.
std::string too_many_to_record(std::size_t players, std::size_t most);

// The game's console: following offered at start, when the game wrote its log lately.
std::string console_offered();
// The empty table while the console is followed: "Following console.log: type status in the
// game".
std::string waiting_for_status(const std::string& file);
// The first Load that came from the console since following began.
std::string following_console(const std::string& file);
// Following is on, and the game cannot be found (`problem`: why Steam's libraries could not be
// read, when that is why).
std::string console_no_steam(const std::string& problem);
std::string console_no_game(const std::string& problem);
// The game is there but writes no console.log: the launch option, and a key for status.
std::string console_how_to();
// The log cannot be followed (why), and following stopped.
std::string console_stopped(const std::string& why);
