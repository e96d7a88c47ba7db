// The main window: the player table, Load and Clear, cell actions and the column menu.
#pragma once

#include <memory>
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
#include "name_marks.h"
#include "option.h"
#include "player.h"
#include "player_info.h"

inline constexpr const char* VERSION = LYSTREL_VERSION;

class frameMain : public wxFrame {
  public:
    frameMain();

  private:
    // The GUI tests' one way in.
    friend class frameMainProbe;

    // Row menu commands: the two cell commands, the kick reasons, the player's values to copy,
    // the line that says why a name is marked; and copying the selected row (Ctrl+C).
    enum : int {
        STATUS_COPY = wxID_HIGHEST + 1,
        STATUS_KICK,
        STATUS_KICK_REASON,
        STATUS_COPY_FIELD = STATUS_KICK_REASON + static_cast<int>(KICK_REASONS.size()),
        STATUS_MARK = STATUS_COPY_FIELD + 16,
        COPY_ROW
    };
    // Column menu commands: one per optional column in menu order, then add and remove.
    enum : int {
        COL_FIRST_FLAG = wxID_HIGHEST + 100,
        COL_ADD = COL_FIRST_FLAG + static_cast<int>(OPTIONAL_COLUMNS.size()),
        COL_REMOVE
    };

    void build_layout();
    void bind_events();

    void reload_columns();
    void reload_players();
    void adjust();
    // The (row, column index) under a point in the table's row area, or (-1, -1).
    std::pair<long, long> pos_to_cell(int x, int y) const;
    void build_col_menu(long col);
    // The row menu's items below the two cell commands, for the row the menu opens on.
    void build_row_menu(long row);
    // Shows the row menu for a cell at a point of the window (wxDefaultPosition: the mouse's).
    void show_row_menu(long row, long col, const wxPoint& at);
    // Opens a link cell's URL in the browser, if it holds one.
    void open_link(long row, long col);
    // Opens the row's first link column, as a double-click on that cell would.
    void open_first_link(long row);
    // How far the table is scrolled to the right, in pixels.
    int scroll_x() const;
    // The window that shows the rows and receives their mouse events.
    wxWindow* rows_window() const;

    void OnLoad(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnListClick(wxMouseEvent& event);
    void OnListRightClick(wxMouseEvent& event);
    void OnColRightClick(wxListEvent& event);
    void OnStatusMenu(wxCommandEvent& event);
    void OnColMenu(wxCommandEvent& event);
    void OnListKey(wxKeyEvent& event);
    void OnListMenuKey(wxContextMenuEvent& event);
    void OnCopyRow(wxCommandEvent& event);

    // Focuses and selects the row under the mouse; false when there is no cell there.
    bool select_cell(const wxMouseEvent& event, long& row, long& col);
    // Asks for a new custom column and adds it when the dialog ends with Save.
    void add_custom_column();
    void save_settings();

    option::Options options;
    std::vector<Player> players;
    ColumnManager columns;
    std::vector<Row> real_data;
    // Per row, whether the name deserves a second look, and why.
    std::vector<NameMark> marks;
    wxIcon app_icon;

    wxBoxSizer* SizerMain = nullptr;
    wxBoxSizer* SizerTip = nullptr;
    wxBoxSizer* SizerTop = nullptr;
    wxBoxSizer* SizerBottom = nullptr;
    wxStaticText* StaticTip0 = nullptr;
    wxStaticText* StaticTip1 = nullptr;
    wxStaticText* StaticTip2 = nullptr;
    wxStaticText* StaticTip3 = nullptr;
    wxListView* ListCtrl = nullptr;
    wxButton* ButtonLoad = nullptr;
    wxButton* ButtonClear = nullptr;
    // Pop-up menus have no parent window to own them.
    std::unique_ptr<wxMenu> StatusMenu;
    std::unique_ptr<wxMenu> ColMenu;

    long attached_row = -1;
    long attached_col = -1;

    // An existing settings file that could not be read: kept at start, moved aside before the
    // first save that the user asks for.
    bool settings_unreadable = false;
    bool started = false;

    friend frameMain* open_main_window();
};

// Builds the main window, gives it its icon and versioned title, and shows it.
frameMain* open_main_window();
