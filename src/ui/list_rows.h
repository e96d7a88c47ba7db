// A virtual report list of rows that have a menu: the mouse's right button and the keyboard
// (Menu key, Shift+F10) ask for a row's menu, Enter acts on the selected row, and a point
// becomes its cell however the columns are scrolled or ordered.
#pragma once

#include <utility>

#include <wx/listctrl.h>

class listRows : public wxListView {
  public:
    listRows(wxWindow* parent, long style);

    // The (row, column index) under a point of the rows window, or (-1, -1).
    std::pair<long, long> pos_to_cell(int x, int y) const;
    // The window that shows the rows and receives their mouse events.
    wxWindow* rows_window() const;

  protected:
    // How far the rows are scrolled to the right, in pixels.
    int scroll_x() const;
    // Focuses and selects the row under the mouse; false when there is no cell there.
    bool select_cell(const wxMouseEvent& event, long& row, long& col);

  private:
    // What Enter does with the selected row.
    virtual void activate(long row) = 0;
    // The column below which the keyboard's row menu opens.
    virtual long menu_column() const = 0;

    bool is_row(long row) const { return row >= 0 && row < GetItemCount(); }
    // Asks the parent for the row menu of a cell, at a point of this control.
    void ask_menu(long row, long col, const wxPoint& at);

    void OnListRightClick(wxMouseEvent& event);
    void OnMenuKey(wxContextMenuEvent& event);
    void OnKey(wxKeyEvent& event);
};

// A cell asks for its row menu, by the right mouse button or from the keyboard (Menu key,
// Shift+F10): GetIndex() is the row, GetColumn() the column, GetPoint() where to show it in the
// list's client coordinates. The event travels up to the parent window.
wxDECLARE_EVENT(EVT_ROW_MENU, wxListEvent);
