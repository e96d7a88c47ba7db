// The main window: the how-to text, the notice, the player table, Load and Clear, and the menus
// of the table's rows and headers.
#pragma once

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/infobar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "player_table.h"
#include "workspace.h"

inline constexpr const char* VERSION = LYSTREL_VERSION;

class frameMain : public wxFrame {
  public:
    // The window with its icon and its versioned title, not yet shown; reads the settings and
    // the marks, and the lists once it runs.
    frameMain();

    // Files given to the window (dropped on it): each that is a player list joins the lists.
    void add_lists(const std::vector<std::string>& files);

  private:
    // The tests' and benchmarks' one way in.
    friend class frameMainProbe;

    void build_layout();
    void bind_events();

    // Shows what a workflow changed: rows, their colours, columns, the notice.
    void show(Outcome update);
    // The notice's lines, shown at once; none hides it.
    void show_notice(std::vector<std::string> lines);
    void edit_note(long row);

    void OnLoad(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    // The row menu of a cell, for the mouse and the keyboard alike.
    void OnRowMenu(wxListEvent& event);
    void OnColRightClick(wxListEvent& event);
    void OnCopyRow(wxCommandEvent& event);

    // Asks for a new custom column and adds it when the dialog ends with Save.
    void add_custom_column();

    Workspace workspace;
    // What the notice shows, a line each.
    std::vector<std::string> notice_lines;
    wxIcon app_icon;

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
    wxInfoBar* InfoNotice = nullptr;
    listPlayers* ListCtrl = nullptr;
    wxButton* ButtonLoad = nullptr;
    wxButton* ButtonClear = nullptr;
};
