// The main window: the how-to text, the notice, the player table, Load and Clear, and the menus
// of the table's rows and headers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "desktop_alert.h"
#include "frame_players.h"
#include "list_main.h"
#include "menus.h"
#include "notice_bar.h"
#include "session.h"
#include "window_place.h"

inline constexpr const char* VERSION = LYSTREL_VERSION;

class frameMain : public wxFrame, private Observer {
  public:
    // The window of the session, with its icon and its versioned title, not yet shown; starts
    // the session.
    explicit frameMain(Session& session);
    ~frameMain() override;

    // Files given to the window (dropped on it): each that is a player list joins the lists.
    void add_lists(const std::vector<std::string>& files);

  private:
    // The tests' and benchmarks' one way in.
    friend class frameMainProbe;

    void build_layout();
    void bind_events();

    // Draws what the session changed: rows, their colours, columns, the notice.
    void changed(unsigned what) override;
    void asked(Ask what) override;
    // The notice as the session has it now; the table keeps the keyboard.
    void show_notice();
    // The Players window, opened when it is not, and raised: where it was when it last closed,
    // else beside this window.
    framePlayers* open_players();
    // Where the windows are, kept for the next start.
    void keep_places();
    void edit_note(long row);
    // A Load of this text.
    void load(std::string_view text);
    // The alert was clicked: the window comes up with the player selected.
    void show_player(std::uint64_t account);

    void OnLoad(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    // The row menu of a cell, for the mouse and the keyboard alike.
    void OnRowMenu(wxListEvent& event);
    void OnColRightClick(wxListEvent& event);
    void OnCopyRow(wxCommandEvent& event);

    // Asks for a new custom column and adds it when the dialog ends with Save.
    void add_custom_column();

    Session& session;
    std::shared_ptr<void> watching;
    wxWeakRef<framePlayers> players;
    MenusOpen menus;
    std::unique_ptr<keptPlace> place;
    wxIcon app_icon;
    desktopAlert alerts;
    bool notice_waits = false;  // drawn once the window shows

    // The layout, top to bottom: the how-to text, the notice, the table, the buttons.
    wxBoxSizer* SizerMain = nullptr;
    wxBoxSizer* SizerTip = nullptr;
    wxBoxSizer* SizerTop = nullptr;
    wxBoxSizer* SizerBottom = nullptr;
    // The how-to text, a line each.
    wxStaticText* StaticTip0 = nullptr;
    wxStaticText* StaticTip1 = nullptr;
    wxStaticText* StaticTip2 = nullptr;
    wxStaticText* StaticTip3 = nullptr;
    // Hidden until it has something to say.
    panelNotice* PanelNotice = nullptr;
    listMain* ListCtrl = nullptr;
    wxButton* ButtonLoad = nullptr;
    wxButton* ButtonClear = nullptr;
};
