// What the windows draw of the session: the listing shown, how each row stands out, what a row's
// menu says of its player, and which of these changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "listing.h"
#include "name_marks.h"

// The listing on screen: its players in the table's order, why their names deserve a look, and
// the server and time of its Load.
struct OnScreen {
    std::vector<Player> players;
    NameMarks names;
    ServerLines server;
    std::int64_t time = 0;
    // Read from the game's console as the game wrote it: `time` is the status block's.
    bool from_console = false;
};

// A message a player sent in the game, and when it was heard (0 when that is unknown).
struct ChatHeard {
    std::int64_t time = 0;
    std::string text;
};

// How a row stands out.
enum class Tint { None, Name, Suspicious, Bad };

// What a row's menu says of its player beyond the cells.
struct RowFacts {
    // Per entry of MARK_ATTRIBUTES, whether the user's mark has it.
    std::vector<bool> marked_as;
    // The user or a rule has a mark on the player, which may be removed.
    bool marked = false;
    // The user trusts the player: nothing colours the row.
    bool trusted = false;
    // Why the user's marks or a list mark the player, as they say it ("cheater, bot"), and
    // which marks them ("your marks", a list's title): the first that gives attributes. Empty
    // when none does.
    std::string reason;
    std::string marked_by;
    // The note to edit, and whether it is cut (when it is, the same text back changes nothing).
    std::string note;
    bool note_cut = false;
    // The menu's last lines: why the row stands out (what its name, marks, lists and rules say),
    // then what else is known of the player (when it was met, what Steam says).
    std::vector<std::string> lines;
    // How many of the lines, the first, say why the row stands out.
    std::size_t why = 0;
    // Filled by the units in their order, after the lines of why: what else is known.
    std::vector<std::string> about;
    // For the report for admins: the names the history met the account under before its name
    // now, newest first, and what the player said in this game, oldest first.
    std::vector<std::string> names_before;
    std::vector<ChatHeard> chat;
    // The report for admins, as Copy player copies it.
    std::string report;
};

// What the session asks of the windows, for what the user chose in the notice.
enum class Ask {
    ShowPlayers,  // the Players window
};

// What changed, for the windows that draw it.
enum Change : unsigned {
    ROWS = 1u << 0,     // a new listing
    TINTS = 1u << 1,    // the rows' colours
    COLUMNS = 1u << 2,  // the table's columns
    NOTICE = 1u << 3,   // the notice's lines
    PLAYERS = 1u << 4,  // the Players window's rows
    FACES = 1u << 5,    // the players' pictures that came
    ALERT = 1u << 6,    // an alert for the desktop
};
