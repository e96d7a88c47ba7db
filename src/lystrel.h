// The main window: the how-to text, the player table, Load and Clear, and the menus of the
// table's rows and headers.
#pragma once

#include <string>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "player_table.h"
#include "settings.h"

inline constexpr const char* VERSION = LYSTREL_VERSION;

class frameMain : public wxFrame {
  public:
    // The window with its icon and its versioned title, not yet shown; reads the settings.
    frameMain();

  private:
    // The tests' and benchmarks' one way in.
    friend class frameMainProbe;

    void build_layout();
    void bind_events();

    // The column refresh: the column set anew from the settings, the settings saved, the rows
    // rendered again.
    void reload_columns();
    void save_settings();

    void OnLoad(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    // The row menu of a cell, for the mouse and the keyboard alike.
    void OnRowMenu(wxListEvent& event);
    void OnColRightClick(wxListEvent& event);
    void OnCopyRow(wxCommandEvent& event);

    // Asks for a new custom column and adds it when the dialog ends with Save.
    void add_custom_column();

    option::SettingsFile settings;
    // Why the last save of the settings did not write them; empty after one that did.
    std::string settings_problem;
    wxIcon app_icon;

    wxBoxSizer* SizerMain = nullptr;
    wxBoxSizer* SizerTip = nullptr;
    wxBoxSizer* SizerTop = nullptr;
    wxBoxSizer* SizerBottom = nullptr;
    wxStaticText* StaticTip0 = nullptr;
    wxStaticText* StaticTip1 = nullptr;
    wxStaticText* StaticTip2 = nullptr;
    wxStaticText* StaticTip3 = nullptr;
    listPlayers* ListCtrl = nullptr;
    wxButton* ButtonLoad = nullptr;
    wxButton* ButtonClear = nullptr;
};
