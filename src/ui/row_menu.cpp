#include "row_menu.h"

#include <iterator>

#include <wx/translation.h>

#include "chat_warnings.h"
#include "clipboard.h"
#include "marks_unit.h"
#include "menus.h"
#include "player_info.h"
#include "preferences_unit.h"
#include "steamid.h"
#include "trust_unit.h"
#include "words.h"
#include "wx_text.h"

namespace {

struct Context {
    const RowMenu& row;
    MarksUnit& marks;
    TrustUnit& trust;
    PreferencesUnit& preferences;
    std::int64_t (*now)();
    // The player as the Copy player items copy it: the row's, or the account's alone.
    Player player() const {
        return row.player
                   ? *row.player
                   : Player(0, row.name, SteamID::of(row.account).as_steam3(), std::string());
    }
    // The chat warning's line, one of the templates chosen anew each time.
    std::function<std::string()> warning() const {
        return
            [&preferences = preferences, words = warning_words(row.name, row.player, row.facts)] {
                return warning_line(preferences.preferences(), words, random_pick());
            };
    }
};

void copy_cell(wxMenu& menu, const Context& c) {
    // TRANSLATORS: A row menu's first item, which copies the cell clicked; the row menu's items:
    // "&Copy" (or "&Copy URL"), "Copy vote&kick command", "Vote-kick with &reason", "Copy
    // c&hat warning", "Copy &player", "&Mark player", "&Show in Players" or "&Open profile", "&Why
    // this colour" or
    // "&What Lystrel knows", "&About this player": each mnemonic (&) unique among them.
    const wxString copy = _("&Copy");
    // TRANSLATORS: A row menu's first item, for a cell of a link: copies the link's address.
    const wxString copy_url = _("&Copy URL");
    add_item(menu, c.row.link ? copy_url : copy, [cell = c.row.cell] {
        // A link cell without a URL copies nothing.
        if (cell) {
            set_clipboard(*cell);
        }
    });
}

void copy_kick(wxMenu& menu, const Context& c) {
    // TRANSLATORS: A row menu's item: copies the game's command for a vote to kick the player.
    add_item(menu, _("Copy vote&kick command"),
             [player = *c.row.player] { set_clipboard(player.kick_cmd()); });
}

void kick_reasons(wxMenu& menu, const Context& c) {
    auto* reasons = new wxMenu;
    for (const KickReason& reason : KICK_REASONS) {
        add_item(*reasons, to_wx(words::said(reason.label)),
                 [player = *c.row.player, word = reason.word] {
                     set_clipboard(kick_cmd(player, word));
                 });
    }
    // TRANSLATORS: The last item of the "Vote-kick with &reason" submenu: copies the vote to
    // kick the player for cheating and a warning for the game's chat, as one line.
    add_item(*reasons, _("Kick and &warn"), [player = *c.row.player, warning = c.warning()] {
        set_clipboard(kick_and_warn_cmd(player, KICK_REASONS[0].word, warning()));
    });
    // TRANSLATORS: A row menu's submenu of the reasons of a vote to kick the player.
    menu.AppendSubMenu(reasons, _("Vote-kick with &reason"));
}

void copy_warning(wxMenu& menu, const Context& c) {
    // TRANSLATORS: A row menu's item: copies a line for the game's console that says a warning
    // about the player in the game's chat (from the user's templates).
    add_item(menu, _("Copy c&hat warning"), [warning = c.warning()] { set_clipboard(warning()); });
}

void separator(wxMenu& menu, const Context&) {
    menu.AppendSeparator();
}

void copy_player(wxMenu& menu, const Context& c) {
    add_copy_player(menu, c.player(), c.row.facts.report);
}

void mark_player(wxMenu& menu, const Context& c) {
    MarksUnit& marks = c.marks;
    TrustUnit& trust = c.trust;
    const std::uint64_t account = c.row.account;
    MarkActions actions;
    if (c.row.player) {
        // A player of the listing: the mark records where they were seen.
        actions.set = [&marks, player = *c.row.player, now = c.now](std::string_view attribute,
                                                                    bool on) {
            marks.set_mark(player, attribute, on, now());
        };
    } else {
        actions.set = [&marks, account](std::string_view attribute, bool on) {
            marks.set_mark(account, attribute, on);
        };
    }
    actions.note = c.row.edit_note;
    actions.unmark = [&marks, account] { marks.unmark(account); };
    actions.trust = [&trust, account](bool on) { trust.set_trusted(account, on); };
    add_mark_menu(menu, c.row.facts, std::move(actions));
}

void show_in_players(wxMenu& menu, const Context& c) {
    // TRANSLATORS: A row menu's item: shows the player in the Players window.
    add_item(menu, _("&Show in Players"), c.row.show);
}

void open_profile(wxMenu& menu, const Context& c) {
    // TRANSLATORS: A row menu's item: opens the player's Steam profile in the web browser.
    add_item(menu, _("&Open profile"), c.row.show);
}

void facts(wxMenu& menu, const Context& c) {
    // TRANSLATORS: A row menu's submenu of why the row has a colour.
    const wxString why = _("&Why this colour");
    // TRANSLATORS: A row menu's submenu of what is known of a player whose row has no colour.
    const wxString known = _("&What Lystrel knows");
    add_facts(menu, c.row.facts, c.row.tinted ? why : known);
}

// Which window's table a command is in.
enum In : unsigned { IN_MAIN = 1u << 0, IN_PLAYERS = 1u << 1, IN_BOTH = IN_MAIN | IN_PLAYERS };

struct Command {
    In in;
    void (*add)(wxMenu& menu, const Context& c);
};

// In the menus' order.
constexpr Command COMMANDS[] = {
    {IN_BOTH, copy_cell},       {IN_MAIN, copy_kick},    {IN_BOTH, separator},
    {IN_MAIN, kick_reasons},    {IN_BOTH, copy_warning}, {IN_BOTH, copy_player},
    {IN_BOTH, mark_player},     {IN_PLAYERS, separator}, {IN_MAIN, show_in_players},
    {IN_PLAYERS, open_profile}, {IN_BOTH, facts},
};

}  // namespace

void build_row_menu(wxMenu& menu, const RowMenu& row, MarksUnit& marks, TrustUnit& trust,
                    PreferencesUnit& preferences, std::int64_t (*now)()) {
    const In window = row.player ? IN_MAIN : IN_PLAYERS;
    const Context c{row, marks, trust, preferences, now};
    for (const Command& command : COMMANDS) {
        if (command.in & window) {
            command.add(menu, c);
        }
    }
}
