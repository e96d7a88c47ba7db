// The main window: the player table, Load and Clear, cell actions and the column menu.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "column.h"
#include "option.h"
#include "player.h"

inline constexpr const char* VERSION = LYSTREL_VERSION;

// Row menu commands.
enum { STATUS_COPY = wxID_HIGHEST + 1, STATUS_KICK };
// Column menu commands: the five flags in menu order, then add and remove.
enum { COL_FIRST_FLAG = wxID_HIGHEST + 100, COL_ADD = COL_FIRST_FLAG + 5, COL_REMOVE };

class frameMain : public wxFrame {
  public:
    frameMain();
    ~frameMain() override;

    void reload_columns();
    void reload_players();
    void adjust();
    // The (row, column index) under a point in the table's row area, or (-1, -1).
    std::pair<long, long> pos_to_cell(int x, int y) const;
    void build_col_menu(long col);
    // The window that shows the rows and receives their mouse events.
    wxWindow* rows_window() const;

    option::Options options;
    std::vector<Player> players;
    ColumnManager columns;
    std::vector<Row> real_data;
    wxIcon app_icon;

    wxBoxSizer* SizerMain;
    wxBoxSizer* SizerTip;
    wxBoxSizer* SizerTop;
    wxBoxSizer* SizerBottom;
    wxStaticText* StaticTip0;
    wxStaticText* StaticTip1;
    wxStaticText* StaticTip2;
    wxStaticText* StaticTip3;
    wxListView* ListCtrl;
    wxButton* ButtonLoad;
    wxButton* ButtonClear;
    wxMenu* StatusMenu;
    wxMenu* ColMenu;

    long attached_row = -1;
    long attached_col = -1;

  private:
    void OnLoad(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnListClick(wxMouseEvent& event);
    void OnListRightClick(wxMouseEvent& event);
    void OnColRightClick(wxListEvent& event);
    void OnStatusMenu(wxCommandEvent& event);
    void OnColMenu(wxCommandEvent& event);

    // Focuses and selects the row under the mouse; false when there is no cell there.
    // Asks for a new custom column and adds it when the dialog ends with Save.
    void add_custom_column();
    bool select_cell(const wxMouseEvent& event, long& row, long& col);
    void save_settings();

    // An existing settings file that could not be read: kept at start, moved aside before the
    // first save that the user asks for.
    bool settings_unreadable = false;
    bool started = false;
};

// Builds the main window, gives it its icon and versioned title, and shows it.
frameMain* open_main_window();
