// What the windows' menus share: text from players and lists as labels show it, items bound to
// their actions, and the row menus' parts that both tables offer.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/menu.h>
#include <wx/string.h>

#include "player.h"
#include "session_view.h"
#include "wx_text.h"

// Text from players, lists and notes as a menu label shows it: "&" is no mnemonic there, and
// a tab would start an accelerator.
wxString menu_text(std::string_view s);

// Whether a window's menu is open: the key that closes it is the menu's, not the window's.
class MenusOpen {
  public:
    bool open() const { return count > 0 || closing; }

  private:
    friend void watch_menus(wxWindow& window, MenusOpen& menus);
    int count = 0;
    // Just closed: the key that closed it may reach the window after the menu has gone.
    bool closing = false;
};
// Keeps `menus` up to date with the menus the window opens and closes.
void watch_menus(wxWindow& window, MenusOpen& menus);

// Appends an item that runs `action` when it is chosen.
wxMenuItem* add_item(wxMenu& menu, const wxString& label, std::function<void()> action,
                     wxItemKind kind = wxITEM_NORMAL);

// "Copy &player": the values a report needs, each copied by its item, and `report`, the whole
// report for admins (no item when it is empty).
void add_copy_player(wxMenu& menu, const Player& player, const std::string& report);

// What the Mark player submenu does with its items.
struct MarkActions {
    std::function<void(std::string_view attribute, bool on)> set;
    std::function<void()> note;  // asks for the note
    std::function<void()> unmark;
    std::function<void(bool on)> trust;
};

// "&Mark player": a check item per kind of mark, Note..., Remove mark when there is one, and,
// apart, Trusted.
void add_mark_menu(wxMenu& menu, const RowFacts& facts, MarkActions actions);

// The row menu's last entries, after a separator: what is known of the player, as text to
// read and copy. Why the row stands out in a submenu `why` ("&Why this colour"), the rest of
// what is known in "&About this player"; each line an item that copies it.
void add_facts(wxMenu& menu, const RowFacts& facts, const wxString& why);

// Why a row stands out, as its tooltip says it: a few short lines.
wxString why_tip(const RowFacts& facts);
