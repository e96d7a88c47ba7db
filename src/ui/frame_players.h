// The Players window: everyone met or marked, searched as the user types, sorted by a click on
// a header, marked from a row's menu and exported as CSV. It draws the players unit's model
// holds; what a mark changes in the main window goes back there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/textctrl.h>

#include "faces_unit.h"
#include "players_unit.h"
#include "list_rows.h"
#include "menus.h"
#include "players_model.h"
#include "session.h"
#include "window_place.h"

// The rows of the view, drawn on demand.
class listAccounts : public listRows {
  public:
    // The view's columns as they are now; the players' pictures in the first, as `faces` has
    // them.
    listAccounts(wxWindow* parent, const PlayersModel& view, FacesUnit& faces);

    // The view's rows as they are now: their number, and every row drawn again.
    void update();
    // Shows which column the rows are sorted by, and which way.
    void mark_sorted(std::size_t column, bool descending);
    // All columns side by side.
    int columns_width() const;

  private:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    void activate(long row) override;
    long menu_column() const override;

    const PlayersModel& view;
    FacesUnit& faces;
    // The pictures drawn, each once, by hash: only the rows shown ask for theirs. The list
    // owns them.
    wxImageList* pictures;
    mutable std::map<std::string, int> drawn;
};

class framePlayers : public wxFrame, private Observer {
  public:
    // A window of the session, which it draws as long as it lives.
    framePlayers(wxWindow* parent, Session& session);
    ~framePlayers() override;

    // Selects a player's row, clearing the search, or searching for its ID when no one met it.
    void select(std::uint64_t account);
    // Focuses the search box, its text selected.
    void focus_search();
    // It opened where it was when it last closed.
    bool placed() const { return was_placed; }
    // Where it is, kept for the next start.
    void keep_place();

  private:
    friend class framePlayersProbe;

    // Everyone again, after a Load or a change of the marks or lists; the search, the order and
    // the selected player stay.
    void changed(unsigned what) override;
    void build_layout();
    void build_menus();
    void bind_events();

    // The rows anew from the view, the selected player kept; the title counts everyone.
    void show_rows();
    std::uint64_t selected_account() const;
    void select_row(long row);
    void open_profile(std::uint64_t account);
    void edit_note(std::uint64_t account, const std::string& name);
    // Asks for a file and writes the rows shown to it.
    void export_shown();

    void OnSearch(wxCommandEvent& event);
    void OnPaste(wxClipboardTextEvent& event);
    void OnSearchKey(wxKeyEvent& event);
    void OnRowMenu(wxListEvent& event);

    Session& session;
    PlayersUnit& players;
    const PlayersModel& view;
    std::shared_ptr<void> watching;

    MenusOpen menus;
    std::unique_ptr<keptPlace> place;
    bool was_placed = false;
    wxTextCtrl* EditSearch = nullptr;
    listAccounts* ListAccounts = nullptr;
};
