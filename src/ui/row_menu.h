// The menu of a row, in either window's table: one list of commands, each shown in the windows
// it belongs to, in one order (Copy, the vote-kick, the chat warning, Copy player, Mark player,
// what the window shows of the player, and what Lystrel knows).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <wx/menu.h>

#include "player.h"
#include "session_view.h"

class MarksUnit;
class PreferencesUnit;
class TrustUnit;

// The row a menu is about.
struct RowMenu {
    // A row of the listing shown (the main window's table); none in the Players window.
    std::optional<Player> player;
    std::uint64_t account = 0;
    std::string name;
    // What the cell clicked holds (none: a link cell without a URL), and whether it is a link.
    std::optional<std::string> cell;
    bool link = false;
    RowFacts facts;
    bool tinted = false;  // the row has a colour, which the facts say why of
    // What the window does: asks for the note, and shows the player elsewhere (the Players
    // window, or the profile).
    std::function<void()> edit_note;
    std::function<void()> show;
};

// The row's commands, bound to the marks and the trust, and the preferences' chat warnings;
// `now` gives the time a mark of a player of the listing records, when it is chosen.
void build_row_menu(wxMenu& menu, const RowMenu& row, MarksUnit& marks, TrustUnit& trust,
                    PreferencesUnit& preferences, std::int64_t (*now)());
