// A look into the main window and its dialog for programs that drive them from outside, the
// GUI tests and the paste benchmark: their parts, and what a menu holds while it is open.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <wx/menu.h>

#include "add_column.h"
#include "frame_main.h"
#include "option.h"

// One item of an open menu.
struct MenuEntry {
    std::string label;  // with its mnemonic's "&"; empty for a separator
    bool enabled = true;
    bool checked = false;
    std::vector<MenuEntry> submenu;
};
using MenuEntries = std::vector<MenuEntry>;

// The items of a menu and of its submenus, read while it is open (in its wxEVT_MENU_OPEN).
MenuEntries menu_entries(const wxMenu& menu);

class frameMainProbe {
  public:
    explicit frameMainProbe(frameMain* frame) : f(frame) {}

    listMain* list() const { return f->ListCtrl; }
    wxWindow* rows() const { return f->ListCtrl->rows_window(); }
    wxButton* load_button() const { return f->ButtonLoad; }
    wxButton* clear_button() const { return f->ButtonClear; }
    wxWindow* tip() const { return f->StaticTip0; }
    wxWindow* last_tip() const { return f->StaticTip3; }
    const option::ColumnOptions& columns() const;
    // What the notice's lines say, a line each; empty while it is hidden.
    std::vector<std::string> notice() const;
    // The notice's lines as they show, fitted to the window's width.
    std::vector<std::string> notice_shown() const { return f->PanelNotice->shown_lines(); }
    panelNotice* notice_bar() const { return f->PanelNotice; }
    // Files dropped on the window, through its drop target's handler.
    void drop(const std::vector<std::string>& files) const;
    const wxIcon& icon() const { return f->app_icon; }
    // Presses Clear, as a click would.
    void press_clear() const;
    // The lists have been read, as far as the window has asked for them.
    bool lists_read() const;
    // A Load of this text, as Load does with the clipboard's.
    void load_text(std::string_view text) const;
    // An optional column shown or hidden, as its item in the column menu does.
    void show_column(std::size_t optional, bool on) const;
    // The Players window, while it is open.
    framePlayers* players() const { return f->players; }
    // The Players window, opened as Ctrl+F and the notice's button open it.
    framePlayers* open_players() const { return f->open_players(); }
    // The history is open (the window opens it once it shows).
    bool history_on() const;
    // Every job the session started has ended, and handed back what it had.
    bool idle() const { return f->session.idle(); }

  private:
    frameMain* f;
};

class framePlayersProbe {
  public:
    explicit framePlayersProbe(framePlayers* frame) : f(frame) {}

    wxTextCtrl* search() const { return f->EditSearch; }
    listAccounts* list() const { return f->ListAccounts; }

  private:
    framePlayers* f;
};

class dialogCustomProbe {
  public:
    explicit dialogCustomProbe(dialogCustom* dialog) : d(dialog) {}

    wxTextCtrl* name_field() const { return d->EditName; }
    wxButton* cancel_button() const { return d->ButtonNo; }

  private:
    dialogCustom* d;
};
