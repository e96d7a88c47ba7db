// What the Players window lists: everyone met or marked, newest meeting first, searched by name
// (any name they had) or by any form of ID, sorted by any column, and written out as CSV.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history.h"
#include "list_index.h"
#include "marks_file.h"
#include "seeded_hash.h"
#include "steam_api.h"
#include "trusted_file.h"

// What the rows' words come from: the user's marks, the marks rules kept, the players trusted
// and the lists; and what Steam said of each account, when it was asked.
struct PlayersSources {
    const MarksFile& marks;
    const MarksFile& rule_marks;
    const TrustedFile& trusted;
    const KnownPlayers& lists;
    std::function<const SteamFacts*(std::uint64_t account)> steam = {};
};

// One row: an account met, marked, or asked for by ID and not met.
struct PlayersRow {
    std::uint64_t account = 0;
    std::string name;  // as last seen; empty when never seen
    std::string said;  // the marks' and lists' words
    std::size_t times = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::string made;  // "about 2017-11"
    // Every name it had, as a search compares them (search_form); the first is the name last
    // seen.
    std::string search;
    // Every name it had, newest first, and the server of its latest meeting.
    std::vector<std::string> names;
    std::string hostname;
    // The rules that marked it, as a search compares them ("rule:" and a part of one).
    std::string rules;
    // What Steam said: the name and picture its profile shows, and its bans.
    std::string steam_name;
    std::string avatar_hash;
    std::string bans;
    bool banned = false;  // a VAC, game, community or trade ban
};

// One column of the Players window: its header, its width in device-independent pixels,
// whether it holds numbers (set to the right), the text of a row's cell as the window shows it
// and the export writes it, and its order: whether one row comes before another.
struct PlayersColumn {
    // The columns every window has, first and in this order: their place among the model's.
    enum BuiltIn : std::size_t {
        Name,
        Steam3,
        SteamName,
        Said,
        Bans,
        TimesMet,
        FirstMet,
        LastMet,
        Made,
        BUILT_IN  // how many
    };

    std::string header;
    int width = 0;
    bool number = false;
    std::function<std::string(const PlayersRow&)> cell;
    std::function<bool(const PlayersRow&, const PlayersRow&)> before;
};

// The account a text names, in any form the program reads: Steam64, Steam2, Steam3, a friend
// code (the account number), or a community profile URL; nothing when it names none.
std::optional<std::uint64_t> read_account(std::string_view text);

// A name as a search compares it: without hidden characters, in Unicode's full case folding
// (ICU's: "Straße" and "STRASSE" alike); where ICU cannot be had, in lower case (ASCII and the
// Latin, Greek and Cyrillic letters). A query is folded as the names are.
std::string search_form(std::string_view name);

// The rows of accounts met, as the history gives them; apart from the view, as they need nothing
// of it (and can be made on another thread).
std::vector<PlayersRow> met_rows(std::vector<HistoryAccount> met);

class PlayersModel {
  public:
    // The built-in columns, in their order.
    PlayersModel();

    // A column after those there are, for a part of the program that has words of its own on
    // the accounts; added before a window shows the columns, which it reads once.
    void add_column(PlayersColumn column);
    const std::vector<PlayersColumn>& columns() const { return table; }

    // Everyone met (newest meeting first), then everyone marked and not met; their words from
    // the marks and the lists.
    // The search and the order stay.
    void fill(std::vector<PlayersRow> met, const PlayersSources& sources);
    // Rows of accounts met since, which come first (newest meeting first), in place of their
    // rows before.
    void meet(std::vector<PlayersRow> newer, const PlayersSources& sources);
    // The marks' and lists' words anew, and the rows of those marked and not met.
    void renew(const PlayersSources& sources);

    // The rows that match the search: a name (any the player had, in part), or IDs (one or more,
    // apart by white space or lines), each ID a row, "not met" when no one was; "rule:" and a
    // part of a rule's description, those the rule marked; "friend:" and a name or ID, the
    // friends of that player (once their list is given, set_friends); "banned", those Steam
    // knows bans of.
    void search(std::string_view text);
    // The account whose friends the search asks for, while their list has not been given.
    std::optional<std::uint64_t> friends_wanted() const { return wanted_friends; }
    // The friends of an account, for the search; the search runs anew.
    void set_friends(std::uint64_t account, std::vector<std::uint64_t> friends);
    const std::string& searched() const { return query; }
    // Sorts the rows shown by a column (its place among the columns), rows alike keeping their
    // order; a second sort by the same column reverses it.
    void sort_by(std::size_t column);
    bool sorted_descending() const { return descending; }

    std::size_t size() const { return matching.size(); }
    std::size_t total() const { return rows.size(); }
    const PlayersRow& row(std::size_t i) const { return rows[matching[i]]; }
    // The cell's text as the window shows it and the export writes it.
    std::string cell(std::size_t i, std::size_t column) const;
    // The row of an account among those shown, if it is.
    std::optional<std::size_t> find(std::uint64_t account) const;
    // The account's row, shown or not, if it has one.
    const PlayersRow* row_of(std::uint64_t account) const;

    // The rows shown, in their order, as CSV (RFC 4180: every field quoted where it needs to
    // be, CR LF between records), with the headers first.
    std::string csv() const;

  private:
    void order();
    // The met rows' index, then the rest anew.
    void index_met(const PlayersSources& sources);

    std::vector<PlayersColumn> table;
    std::vector<PlayersRow> rows;
    std::size_t met_count = 0;  // the rows of everyone met; after them, those marked
    std::size_t filled = 0;     // the rows of everyone met or marked; those after, asked for by ID
    std::string query;
    SeededMap<std::uint64_t, std::size_t> at;  // each account's row
    std::vector<std::size_t> matching;
    std::optional<std::size_t> sorted;
    bool descending = false;
    SeededMap<std::uint64_t, std::vector<std::uint64_t>> friend_lists;
    std::optional<std::uint64_t> wanted_friends;
};
