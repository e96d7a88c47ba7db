// The Players window: everyone met or marked, searched as the user types, sorted by a click on
// a header, marked from a row's menu and exported as CSV. It draws what the workspace's view
// holds; what a mark changes in the main window goes back there.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "list_rows.h"
#include "workspace.h"

// The rows of the view, drawn on demand.
class listAccounts : public listRows {
  public:
    listAccounts(wxWindow* parent, const PlayersView& view);

    // The view's rows as they are now: their number, and every row drawn again.
    void update();
    // Shows which column the rows are sorted by, and which way.
    void mark_sorted(PlayersColumn column, bool descending);
    // All columns side by side.
    int columns_width() const;

  private:
    wxString OnGetItemText(long item, long column) const override;
    void activate(long row) override;
    long menu_column() const override;

    const PlayersView& view;
};

// What the Online menu asks the main window to run, on its threads.
struct OnlineActions {
    std::function<void()> update_lists;
    std::function<void(const std::string&)> add_list;
};

class framePlayers : public wxFrame {
  public:
    // `show_main` shows in the main window what a mark changed.
    framePlayers(wxWindow* parent, Workspace& workspace, std::function<void(Outcome)> show_main,
                 OnlineActions online);

    // Everyone again, after a Load or a change of the marks or lists; the search, the order
    // and the selected player stay.
    void refill();
    // Selects a player's row, clearing the search, or searching for its ID when no one met it.
    void select(std::uint64_t account);
    // Focuses the search box, its text selected.
    void focus_search();

  private:
    friend class framePlayersProbe;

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

    Workspace& workspace;
    PlayersView& view;
    std::function<void(Outcome)> show_main;
    OnlineActions online;

    wxTextCtrl* EditSearch = nullptr;
    listAccounts* ListAccounts = nullptr;
};
